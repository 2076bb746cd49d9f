#include "export.h"

#include "i18n.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace quorvane {

void print_html(QWidget* parent, const QString& document_html, const QString& title) {
    QTextDocument document;
    document.setHtml(document_html);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(i18n::fill(QStringLiteral("%s — %s"), {i18n::tr("Print"), title}));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&document](QPrinter* target) { document.print(target); });
    preview.exec();
}

}  // namespace quorvane

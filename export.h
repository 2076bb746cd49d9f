// Printing the reports through Qt's print preview.
#pragma once

#include <QString>

class QWidget;

namespace quorvane {

// Opens the print preview, modally, on an HTML document; page set-up, the
// printer and the printing itself are the preview dialog's own.
void print_html(QWidget* parent, const QString& document_html,
                const QString& title = QStringLiteral("Tournament"));

}  // namespace quorvane

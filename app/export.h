// Printing the reports: laid out for the paper, with a running header, through
// Qt's print preview.
//
// A report is laid out as a browser would at 96 dots per inch and drawn scaled to
// the printer, so that its pixel and point sizes keep their proportions.
#pragma once

#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;
class QWidget;

namespace quorvane {

// The resolution reports are laid out at.
inline constexpr int LAYOUT_DPI = 96;

// A report on pages of one size (in layout pixels): the title on the left of every
// page's header and "Page N of M" on the right.
class PrintedPages {
public:
    PrintedPages(const QString& document_html, const QString& title, const QSizeF& page);
    ~PrintedPages();

    int count() const;
    // Paints one page (from 1) with the painter's origin at the page's top left,
    // scaled to layout pixels.
    void paint(QPainter& painter, int page) const;

private:
    std::unique_ptr<QTextDocument> document_;
    QString title_;
    QSizeF page_;
    double header_height_;
};

// The width a report needs with no cell wrapped, in layout pixels.
double needed_width(const QString& document_html);

// The page's printable width in layout pixels.
double printable_width(const QPageLayout& layout, QPageLayout::Orientation orientation);

// Portrait, or landscape when the report does not fit a portrait page unwrapped.
QPageLayout::Orientation fitting_orientation(double needed_width, const QPageLayout& layout);

// Every table too wide for `width` even with its words whole is cut into tables of
// fewer columns that fit unwrapped, one below the other, each repeating the first
// two (rank and name).
QString split_wide_tables(const QString& document_html, double width);

// Lays the report out for the printer's paper and prints it page by page.
void print_pages(QPrinter& printer, const QString& document_html, const QString& title);

// Opens the print preview, modally, on an HTML document, turned to landscape when
// its tables need it; the printer and the printing itself are the preview dialog's own.
void print_html(QWidget* parent, const QString& document_html,
                const QString& title = QStringLiteral("Tournament"));

}  // namespace quorvane

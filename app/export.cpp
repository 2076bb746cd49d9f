#include "app/export.h"

#include "app/i18n.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>

#include <cmath>
#include <optional>
#include <vector>

namespace quorvane {

namespace {

constexpr double HEADER_POINT_SIZE = 8.5;
// A width no report reaches: the layout then wraps nothing.
constexpr double UNBOUNDED_WIDTH = 1e6;

// What the documents are laid out on: an image that only lends its resolution.
QPaintDevice* layout_device() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dots_per_metre = static_cast<int>(std::lround(LAYOUT_DPI / 0.0254));
        image.setDotsPerMeterX(dots_per_metre);
        image.setDotsPerMeterY(dots_per_metre);
        return image;
    }();
    return &device;
}

std::unique_ptr<QTextDocument> laid_out(const QString& document_html) {
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(layout_device());
    // Lines break between words only: a word or number too long for its cell stays whole.
    QTextOption wrapping = document->defaultTextOption();
    wrapping.setWrapMode(QTextOption::WordWrap);
    document->setDefaultTextOption(wrapping);
    document->setHtml(document_html);
    return document;
}

// In the layout's pixels, like the document's own text: a size in points would be
// taken at the device's resolution and then scaled by the painter once more.
QFont header_font() {
    QFont font;
    font.setPixelSize(static_cast<int>(std::lround(HEADER_POINT_SIZE * LAYOUT_DPI / 72.0)));
    return font;
}

// The document with its body replaced by `body`, for measuring one part of it.
QString with_body(const QString& document_html, const QString& body) {
    const int open = document_html.indexOf(QLatin1String("<body>"));
    const int close = document_html.lastIndexOf(QLatin1String("</body>"));
    if (open < 0 || close < open) return body;
    return document_html.left(open + 6) + body + document_html.mid(close);
}

double minimum_width(const QString& document_html) {
    auto document = laid_out(document_html);
    document->setTextWidth(1);
    return document->size().width();
}

double natural_width(const QString& document_html) {
    auto document = laid_out(document_html);
    document->setTextWidth(UNBOUNDED_WIDTH);
    return document->idealWidth();
}

// One table row: its opening tag and its cells as written.
struct Row {
    QString open;
    QStringList cells;
};

// The rows of a table of plain cells, or nothing when a cell spans columns or the
// rows differ in length.
std::optional<std::vector<Row>> rows_of(const QString& table) {
    static const QRegularExpression row_pattern(QStringLiteral("(<tr[^>]*>)(.*?)</tr>"));
    static const QRegularExpression cell_pattern(QStringLiteral("<t([hd])[^>]*>.*?</t\\1>"));
    std::vector<Row> rows;
    for (auto found = row_pattern.globalMatch(table); found.hasNext();) {
        const QRegularExpressionMatch row = found.next();
        Row parsed{row.captured(1), {}};
        for (auto cells = cell_pattern.globalMatch(row.captured(2)); cells.hasNext();)
            parsed.cells << cells.next().captured(0);
        if (parsed.cells.join(QString()).contains(QLatin1String("colspan"))) return std::nullopt;
        if (!rows.empty() && parsed.cells.size() != rows.front().cells.size()) return std::nullopt;
        rows.push_back(std::move(parsed));
    }
    if (rows.empty() || rows.front().cells.size() < 3) return std::nullopt;
    return rows;
}

// The table of the first two columns and the columns [first, last).
QString columns_table(const std::vector<Row>& rows, int first, int last) {
    QString out = QStringLiteral("<table>");
    for (const Row& row : rows) {
        out += row.open + row.cells[0] + row.cells[1];
        for (int column = first; column < last; ++column) out += row.cells[column];
        out += QLatin1String("</tr>");
    }
    return out + QLatin1String("</table>");
}

// Groups of columns that fit `width` with no cell wrapped, so names stay on one line.
QString split_table(const QString& document_html, const QString& table, double width) {
    if (minimum_width(with_body(document_html, table)) <= width) return table;
    const std::optional<std::vector<Row>> rows = rows_of(table);
    if (!rows) return table;
    const int columns = rows->front().cells.size();
    QString parts;
    for (int first = 2; first < columns;) {
        int last = first + 1;
        while (last < columns &&
               natural_width(with_body(document_html, columns_table(*rows, first, last + 1))) <= width)
            ++last;
        parts += columns_table(*rows, first, last);
        first = last;
    }
    return parts;
}

// Each table's first row made its heading, which the layout repeats on every page the table runs onto.
QString with_repeated_headings(const QString& document_html) {
    static const QRegularExpression first_row(QStringLiteral("<table>(<tr>.*?</tr>)"));
    QString out = document_html;
    return out.replace(first_row, QStringLiteral("<table><thead>\\1</thead>"));
}

}  // namespace

// ---- Pages --------------------------------------------------------------------------

PrintedPages::PrintedPages(const QString& document_html, const QString& title, const QSizeF& page)
    : document_(laid_out(with_repeated_headings(document_html))), title_(title), page_(page) {
    const QFontMetricsF metrics(header_font(), layout_device());
    header_height_ = 2 * metrics.height();
    document_->setPageSize(QSizeF(page_.width(), page_.height() - header_height_));
}

PrintedPages::~PrintedPages() = default;

int PrintedPages::count() const { return document_->pageCount(); }

void PrintedPages::paint(QPainter& painter, int page) const {
    painter.save();
    painter.setFont(header_font());
    painter.setPen(QColor(0x55, 0x55, 0x55));
    const QFontMetricsF metrics(header_font(), layout_device());
    const QString number = i18n::fill(i18n::tr("Page %s of %s"), {QString::number(page), QString::number(count())});
    const double number_width = metrics.horizontalAdvance(number);
    const QRectF line(0, 0, page_.width(), metrics.height());
    painter.drawText(line.adjusted(0, 0, -number_width - metrics.height(), 0), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(title_, Qt::ElideRight, page_.width() - number_width - metrics.height()));
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, number);
    painter.setPen(QPen(QColor(0x99, 0x99, 0x99), 0));
    painter.drawLine(QPointF(0, metrics.height() * 1.4), QPointF(page_.width(), metrics.height() * 1.4));

    const double body_height = page_.height() - header_height_;
    painter.translate(0, header_height_ - (page - 1) * body_height);
    document_->drawContents(&painter, QRectF(0, (page - 1) * body_height, page_.width(), body_height));
    painter.restore();
}

// ---- Fitting the paper ----------------------------------------------------------------

double needed_width(const QString& document_html) { return natural_width(document_html); }

double printable_width(const QPageLayout& layout, QPageLayout::Orientation orientation) {
    QPageLayout turned = layout;
    turned.setOrientation(orientation);
    return turned.paintRect(QPageLayout::Inch).width() * LAYOUT_DPI;
}

QPageLayout::Orientation fitting_orientation(double needed_width, const QPageLayout& layout) {
    return needed_width <= printable_width(layout, QPageLayout::Portrait) ? QPageLayout::Portrait
                                                                          : QPageLayout::Landscape;
}

QString split_wide_tables(const QString& document_html, double width) {
    static const QRegularExpression table_pattern(QStringLiteral("<table>.*?</table>"));
    QString out;
    int done = 0;
    for (auto found = table_pattern.globalMatch(document_html); found.hasNext();) {
        const QRegularExpressionMatch table = found.next();
        out += document_html.mid(done, table.capturedStart() - done);
        out += split_table(document_html, table.captured(0), width);
        done = table.capturedEnd();
    }
    return out + document_html.mid(done);
}

// ---- Printing ---------------------------------------------------------------------------

void print_pages(QPrinter& printer, const QString& document_html, const QString& title) {
    const double scale = static_cast<double>(printer.resolution()) / LAYOUT_DPI;
    const QRectF paint_rect = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF page(paint_rect.width() / scale, paint_rect.height() / scale);
    const PrintedPages pages(split_wide_tables(document_html, page.width()), title, page);
    QPainter painter(&printer);
    painter.scale(scale, scale);
    for (int number = 1; number <= pages.count(); ++number) {
        if (number > 1) printer.newPage();
        pages.paint(painter, number);
    }
}

void print_html(QWidget* parent, const QString& document_html, const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setPageOrientation(fitting_orientation(needed_width(document_html), printer.pageLayout()));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(i18n::fill(QStringLiteral("%s — %s"), {i18n::tr("Print"), title}));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&document_html, &title](QPrinter* target) { print_pages(*target, document_html, title); });
    // The dialog shows a whole page at first, too small to read; the page's width fits the window instead.
    if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
        QTimer::singleShot(0, pages, [pages] { pages->fitToWidth(); });
    preview.exec();
}

}  // namespace quorvane

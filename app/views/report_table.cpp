/*
 * Turns a flat run of prepared cells into a read-only Qt table and gives its columns their widths.
 * A caller hands headers and cells to reset(), after which the table asks data() for text, colours
 * and fonts as it paints. size_report_columns() measures the same cells straight from the model,
 * so it belongs after reset() and has to run again once the cells change. It leaves a
 * ColumnStretcher behind, owned by the table, which refits one column when the viewport is resized
 * or shown. The remaining functions supply the tie-break keys and the panel, title and table
 * settings.
 */
#include "app/views/report_table.h"

#include "formats/export_documents.h"
#include "pairing_engine/tiebreaks.h"
#include "document/tournament.h"
#include "app/widgets/labels.h"

#include <QBrush>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

constexpr int TITLE_SIZE_STEP = 2;
constexpr int MINIMUM_TABLE_WIDTH = 320;

// Sets only the attributes that differ from a default font. Size and the rest stay unset, so
// resolving the result against a table's font fills them in from there.
QFont font_of(CellFont kind) {
    QFont font;
    if (kind == CellFont::Bold) font.setBold(true);
    if (kind == CellFont::Monospace) {
        font.setFamily(QStringLiteral("Monospace"));
        font.setStyleHint(QFont::TypeWriter);
    }
    return font;
}

}  // namespace

ReportTableModel::ReportTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Headers and cells have to change inside one model reset: rowCount() divides one size by the
// other, so a view asking in between would get a wrong number of rows.
void ReportTableModel::reset(const QStringList& headers, std::vector<ReportCell> cells, ToolTips tool_tips) {
    beginResetModel();
    headers_ = headers;
    cells_ = std::move(cells);
    tool_tips_ = std::move(tool_tips);
    endResetModel();
}

// Row-major lookup without a bounds check: with 4 headers, row 2 and column 1 give index 2 * 4 + 1
// = 9. Callers keep both within rowCount() and columnCount().
const ReportCell& ReportTableModel::cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(headers_.size()) +
                  static_cast<std::size_t>(column)];
}

// A valid parent has no children, as Qt expects of a flat table. The check for empty headers also
// keeps the division from dividing by zero; 12 cells under 4 headers make 3 rows.
int ReportTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || headers_.isEmpty()) return 0;
    return static_cast<int>(cells_.size() / static_cast<std::size_t>(headers_.size()));
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : headers_.size();
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const ReportCell& shown = cell(index.row(), index.column());
    switch (role) {
        case Qt::DisplayRole: return shown.text;
        case Qt::ToolTipRole: {
            const QString tip = tool_tips_ ? tool_tips_(index.row(), index.column()) : QString();
            // An invalid QVariant tells Qt there is no tool tip to show.
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        case Qt::ForegroundRole: return shown.foreground.isValid() ? QVariant(QBrush(shown.foreground)) : QVariant();
        case Qt::BackgroundRole: return shown.background.isValid() ? QVariant(QBrush(shown.background)) : QVariant();
        // Vertical centring is added here, so a cell that names only a horizontal alignment still
        // sits in the middle of its row.
        case Qt::TextAlignmentRole: return static_cast<int>(shown.alignment | Qt::AlignVCenter);
        case Qt::FontRole: {
            if (shown.font == CellFont::Normal) return {};
            // Built once and shared by all cells, as data() runs again and again while painting.
            // The view's delegate fills the unset attributes from the table's own font.
            static const QFont bold = font_of(CellFont::Bold);
            static const QFont monospace = font_of(CellFont::Monospace);
            return shown.font == CellFont::Bold ? bold : monospace;
        }
        default: return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
        return headers_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ReportTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Keeps the tournament's order, so columns built from the result follow its tie-break priority.
std::vector<std::string> tiebreaks_in_force(const Tournament& tournament) {
    std::vector<std::string> known;
    for (const std::string& key : tournament.default_tiebreaks())
        if (is_tiebreak(key)) known.push_back(key);
    return known;
}

QString number_text(double value) { return QString::fromStdString(format_number(value)); }

QFrame* report_panel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

QLabel* report_title(QWidget* parent) {
    QLabel* title = bold_label(QString(), parent);
    title->setObjectName("title");
    QFont font = title->font();
    font.setPointSize(font.pointSize() + TITLE_SIZE_STEP);
    title->setFont(font);
    return title;
}

void configure_report_table(QTableView& table) {
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.verticalHeader()->setVisible(false);
    table.setAlternatingRowColors(true);
    table.setSortingEnabled(false);
    table.setMinimumWidth(MINIMUM_TABLE_WIDTH);
}

namespace {

// Keeps one column as wide as the table leaves free, but never narrower than
// its contents: a stretched column would be squeezed to nothing once the
// other columns are wider than the table.
class ColumnStretcher : public QObject {
public:
    // Takes the table as QObject parent, so it lives no longer than the table it refers to. The
    // first fit() sets the width at once, without waiting for a resize.
    ColumnStretcher(QTableView& table, int column, int contents)
        : QObject(&table), table_(table), column_(column), contents_(contents) {
        table.viewport()->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A table on a hidden tab learns its final width only when it is shown.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) fit();
        return QObject::eventFilter(watched, event);
    }

    // Gives the column what the viewport leaves, with its contents as the floor. With contents of
    // 180 and other columns totalling 350, a viewport of 600 gives 250, while one of 400 leaves 50
    // and so gives 180, and the table scrolls sideways.
    void fit() {
        const QHeaderView& header = *table_.horizontalHeader();
        int others = 0;
        for (int column = 0; column < header.count(); ++column)
            if (column != column_) others += header.sectionSize(column);
        table_.setColumnWidth(column_, std::max(contents_, table_.viewport()->width() - others));
    }

private:
    QTableView& table_;
    int column_;
    int contents_;
};

// Widths of texts in one font, each distinct text measured once: the
// numbers and result texts of a large table repeat over and over.
class TextWidths {
public:
    explicit TextWidths(const QFont& font) : metrics_(font) {}

    int of(const QString& text) {
        auto known = widths_.constFind(text);
        if (known != widths_.constEnd()) return *known;
        return *widths_.insert(text, metrics_.horizontalAdvance(text));
    }

private:
    QFontMetrics metrics_;
    QHash<QString, int> widths_;
};

}  // namespace

void size_report_columns(QTableView& table, const ReportTableModel& model, int stretched) {
    for (QObject* child : table.children())
        if (auto* previous = dynamic_cast<ColumnStretcher*>(child)) delete previous;

    QFont bold = table.font();
    bold.setBold(true);
    // Takes the family from the monospace font and the size from the table, matching what the
    // delegate draws, so measured and painted widths agree.
    QFont monospace = font_of(CellFont::Monospace).resolve(table.font());
    TextWidths normal_widths(table.font()), bold_widths(bold), monospace_widths(monospace);
    auto widths_for = [&](CellFont font) -> TextWidths& {
        if (font == CellFont::Bold) return bold_widths;
        return font == CellFont::Monospace ? monospace_widths : normal_widths;
    };
    // The item view's text margins on both sides and the grid line, as its own size hint counts
    // them, and a pixel for the fraction by which the text layout rounds a width up.
    const int padding = 2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1) +
                        (table.showGrid() ? 1 : 0) + 1;

    QHeaderView& header = *table.horizontalHeader();
    header.setSectionResizeMode(QHeaderView::Interactive);
    int stretched_contents = 0;
    for (int column = 0; column < model.columnCount(); ++column) {
        // Starting from the header's own hint keeps a column of short texts wide enough for its
        // heading.
        int width = header.sectionSizeHint(column);
        for (int row = 0; row < model.rowCount(); ++row) {
            const ReportCell& cell = model.cell(row, column);
            width = std::max(width, widths_for(cell.font).of(cell.text) + padding);
        }
        // The stretched column's width is only recorded here, because its share depends on the
        // final widths of all the others.
        if (column == stretched)
            stretched_contents = width;
        else
            header.resizeSection(column, width);
    }
    // Created after the loop, since its constructor fits at once and needs the other columns at
    // their final size. An index at or past the column count leaves every column at its contents.
    if (stretched < model.columnCount()) new ColumnStretcher(table, stretched, stretched_contents);
}

}  // namespace quorvane

// What the standings and cross-table views share: a read-only table model of
// cells prepared once per fill, the tie-breaks in force, and the panel pieces.
//
// Preparing every cell up front keeps painting and scrolling of a 2,000-player
// field away from the report structures.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QTableView;
class QWidget;

namespace quorvane {

class Tournament;

enum class CellFont { Normal, Bold, Monospace };

struct ReportCell {
    ReportCell() = default;
    explicit ReportCell(QString shown) : text(std::move(shown)) {}

    QString text;
    QColor foreground;  // invalid: the palette's text colour
    QColor background;  // invalid: the row's own background
    Qt::Alignment alignment = Qt::AlignCenter;
    CellFont font = CellFont::Normal;
};

// The tool tip of a cell by row and column, empty for none; asked only when
// one is shown, so a large table does not write thousands of them in advance.
using ToolTips = std::function<QString(int row, int column)>;

class ReportTableModel : public QAbstractTableModel {
public:
    explicit ReportTableModel(QObject* parent = nullptr);

    // Replaces everything at once; `cells` holds the rows one after the other,
    // each as many cells as there are headers.
    void reset(const QStringList& headers, std::vector<ReportCell> cells, ToolTips tool_tips = {});
    const ReportCell& cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList headers_;
    std::vector<ReportCell> cells_;
    ToolTips tool_tips_;
};

// The tournament's tie-break keys in force that the registry knows; a key
// from elsewhere gets no column and no place in the tie-break dialog.
std::vector<std::string> tiebreaks_in_force(const Tournament& tournament);

// Text of a report number by the one rule of the reports (2.0 -> 2, 2.5 -> 2.5).
QString number_text(double value);

// The raised panel a report view builds into.
QFrame* report_panel(QWidget* parent);
// The panel's heading: bold, two points larger than the widget font.
QLabel* report_title(QWidget* parent);
// Read-only, whole rows, no row headers, alternating rows, no sorting.
void configure_report_table(QTableView& table);
// Sizes every column to its contents, measured once from the prepared texts,
// and gives `stretched` the width the others leave, never less than its own
// contents, whenever the table is resized.
void size_report_columns(QTableView& table, const ReportTableModel& model, int stretched);

}  // namespace quorvane

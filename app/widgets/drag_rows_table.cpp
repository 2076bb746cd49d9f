#include "app/widgets/drag_rows_table.h"

#include <QDropEvent>
#include <QSet>
#include <QStyledItemDelegate>

#include <algorithm>
#include <memory>
#include <vector>

namespace quorvane {

namespace {

constexpr int DROP_MARGIN = 2;

// Removing a row hands the widgets in its cells to the delegate for deletion;
// this delegate spares the widgets of rows that are being moved.
class RowMoveDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSet<QWidget*> moving;

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        if (!moving.contains(editor))
            QStyledItemDelegate::destroyEditor(editor, index);
    }
};

// One row taken out of the table: its items and the widgets in its cells.
struct TakenRow {
    std::vector<std::unique_ptr<QTableWidgetItem>> items;
    std::vector<QWidget*> widgets;
};

}  // namespace

TableWidgetDragRows::TableWidgetDragRows(QWidget* parent) : QTableWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAlternatingRowColors(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropOverwriteMode(false);
    setDropIndicatorShown(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragDropMode(QAbstractItemView::InternalMove);
    setItemDelegate(new RowMoveDelegate(this));
}

bool TableWidgetDragRows::is_below(const QPoint& position, const QModelIndex& index) const {
    const QRect cell = visualRect(index);
    if (position.y() - cell.top() < DROP_MARGIN)
        return false;
    if (cell.bottom() - position.y() < DROP_MARGIN)
        return true;
    const bool inside = cell.adjusted(1, 1, -1, -1).contains(position);
    return inside && !(model()->flags(index) & Qt::ItemIsDropEnabled) &&
           position.y() >= cell.center().y();
}

int TableWidgetDragRows::drop_on(const QPoint& position) const {
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return rowCount();
    return is_below(position, index) ? index.row() + 1 : index.row();
}

void TableWidgetDragRows::dropEvent(QDropEvent* event) {
    if (event->isAccepted() || event->source() != this) {
        QTableWidget::dropEvent(event);
        return;
    }
    move_selected_rows(drop_on(event->pos()));
    // Handled here: reporting a copy keeps the drag source from removing the
    // rows, and the base handling, which would move them again, is skipped.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void TableWidgetDragRows::move_selected_rows(int target) {
    QList<int> rows;
    for (const QModelIndex& index : selectedIndexes())
        if (!rows.contains(index.row()))
            rows.append(index.row());
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    // A delegate set by the owner would delete the moved rows' cell widgets.
    auto* delegate = dynamic_cast<RowMoveDelegate*>(itemDelegate());
    std::vector<TakenRow> taken(rows.size());
    for (int i = rows.size() - 1; i >= 0; --i) {
        const int row = rows[i];
        TakenRow& out = taken[i];
        for (int column = 0; column < columnCount(); ++column) {
            out.items.emplace_back(takeItem(row, column));
            QWidget* widget = cellWidget(row, column);
            if (widget && delegate)
                delegate->moving.insert(widget);
            out.widgets.push_back(widget);
        }
        removeRow(row);
        if (row < target)
            --target;
    }
    if (delegate)
        delegate->moving.clear();
    clearSelection();
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const int row = target + int(i);
        insertRow(row);
        for (int column = 0; column < columnCount(); ++column) {
            if (taken[i].items[column])
                setItem(row, column, taken[i].items[column].release());
            if (taken[i].widgets[column])
                setCellWidget(row, column, taken[i].widgets[column]);
        }
    }
    for (std::size_t i = 0; i < taken.size(); ++i)
        selectionModel()->select(model()->index(target + int(i), 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace quorvane

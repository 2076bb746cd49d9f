// A table whose rows the user can reorder by dragging them.
#pragma once

#include <QTableWidget>

namespace quorvane {

// Dragging changes only the order in which rows are shown; whoever fills the
// table keeps its own order.
class TableWidgetDragRows : public QTableWidget {
    Q_OBJECT
public:
    explicit TableWidgetDragRows(QWidget* parent = nullptr);

    // The row before which dropped rows are inserted.
    int drop_on(const QPoint& position) const;
    // Whether the position lies in the lower part of the cell at `index`.
    bool is_below(const QPoint& position, const QModelIndex& index) const;
    // Moves the rows holding selected cells, whole (items and cell widgets) and
    // in their order, so that they are shown from `target` on; selects them.
    void move_selected_rows(int target);

protected:
    void dropEvent(QDropEvent* event) override;
};

}  // namespace quorvane

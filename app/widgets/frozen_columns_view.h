// A table whose first columns stay in place while the others scroll sideways.
#pragma once

#include <QTableView>

namespace quorvane {

// A second view over the same model and selection covers the first columns and
// scrolls only up and down, in step with the table. It takes over the table's
// look (selection, alternating rows, word wrap, row headers) when the model is
// set, so configure the table first.
class FrozenColumnsView : public QTableView {
public:
    explicit FrozenColumnsView(int frozen_columns, QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QTableView* frozen_part() const { return frozen_; }
    int frozen_columns() const { return frozen_columns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    void show_only_frozen_columns();
    void place_frozen_part();
    int frozen_width() const;

    int frozen_columns_;
    QTableView* frozen_;
};

}  // namespace quorvane

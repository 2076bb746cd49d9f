/*
 * Switches the chosen columns of a table between two resize modes as the room changes. A helper
 * object, child of the table, filters the resize events of its viewport and compares the cached
 * width of the names with the room the other columns leave. refit_names() finds that helper among
 * the table's children, so it does nothing on a table that keep_names_whole() was not called for.
 */
#include "app/widgets/name_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace quorvane {

namespace {

class NameColumns : public QObject {
public:
    NameColumns(QTableView& table, std::vector<int> columns)
        : QObject(&table), table_(table), columns_(std::move(columns)) {}

    // Measured once per change of the rows, not on every resize.
    void measure() {
        // Called through the base class because QTableView redeclares sizeHintForColumn() as
        // protected.
        const QAbstractItemView& view = table_;
        names_width_ = 0;
        for (int column : columns_) names_width_ += view.sizeHintForColumn(column);
    }

    void fit() {
        QHeaderView* header = table_.horizontalHeader();
        int others = 0;
        for (int column = 0; column < header->count(); ++column)
            if (std::find(columns_.begin(), columns_.end(), column) == columns_.end())
                others += header->sectionSize(column);
        // With 250 pixels of other columns and 300 of names, a viewport of 600 stretches the
        // names; one of 500 gives them their content width and the table scrolls.
        const QHeaderView::ResizeMode mode = others + names_width_ <= table_.viewport()->width()
                                                 ? QHeaderView::Stretch
                                                 : QHeaderView::ResizeToContents;
        for (int column : columns_)
            if (header->sectionResizeMode(column) != mode) header->setSectionResizeMode(column, mode);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) fit();
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView& table_;
    std::vector<int> columns_;
    int names_width_ = 0;
};

// The helper has no meta-object of its own, so it is found by its C++ type.
NameColumns* name_columns_of(QTableView& table) {
    for (QObject* child : table.children())
        if (auto* names = dynamic_cast<NameColumns*>(child)) return names;
    return nullptr;
}

}  // namespace

void keep_names_whole(QTableView& table, std::vector<int> columns) {
    auto* names = new NameColumns(table, std::move(columns));
    table.viewport()->installEventFilter(names);
}

void refit_names(QTableView& table) {
    if (NameColumns* names = name_columns_of(table)) {
        names->measure();
        names->fit();
    }
}

}  // namespace quorvane

/*
 * Lays a second table view over the first columns of this one, so that they stay put while the
 * rest scrolls sideways beneath. Both views share the model and the selection; column widths, row
 * heights and the vertical scroll position are passed on by signals. setModel brings the overlay
 * into line with the table, and place_frozen_part fits it again whenever the size, the header
 * geometry or a frozen column's width changes.
 */
#include "app/widgets/frozen_columns_view.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace quorvane {

// The overlay is a child of the table and is deleted with it.
FrozenColumnsView::FrozenColumnsView(int frozen_columns, QWidget* parent)
    : QTableView(parent), frozen_columns_(frozen_columns), frozen_(new QTableView(this)) {
    frozen_->setObjectName("frozen_part");
    // Keys stay with the table, whose moveCursor knows about the covered area.
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    // A frame of its own, even from the application's style sheet, would shift its rows off the table's.
    frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->horizontalHeader()->setSectionsClickable(false);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Pixel scrolling on both, or a row split at the top would not line up.
    for (QTableView* view : {static_cast<QTableView*>(this), frozen_}) {
        view->setHorizontalScrollMode(ScrollPerPixel);
        view->setVerticalScrollMode(ScrollPerPixel);
    }
    // The overlay must lie above the viewport, or the scrolling cells would be painted over it.
    viewport()->stackUnder(frozen_);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < frozen_columns_) {
            frozen_->setColumnWidth(column, size);
            place_frozen_part();
        }
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { frozen_->setRowHeight(row, size); });
    // Linked both ways, so a scroll begun in either view moves the other. This does not go round
    // in circles, because setValue emits nothing when the value is unchanged.
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
}

void FrozenColumnsView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    frozen_->setModel(model);
    // The base call above gives the table a new selection model for the new model, so it can be
    // shared only from here on.
    frozen_->setSelectionModel(selectionModel());
    frozen_->setSelectionBehavior(selectionBehavior());
    frozen_->setSelectionMode(selectionMode());
    frozen_->setEditTriggers(editTriggers());
    frozen_->setAlternatingRowColors(alternatingRowColors());
    frozen_->setWordWrap(wordWrap());
    frozen_->verticalHeader()->setVisible(false);
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    if (model) {
        // A reset forgets which sections were hidden.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { show_only_frozen_columns(); });
        connect(model, &QAbstractItemModel::columnsInserted, this, [this] { show_only_frozen_columns(); });
    }
    // Also needed here, as the signals above fire only on later changes of the model.
    show_only_frozen_columns();
}

void FrozenColumnsView::show_only_frozen_columns() {
    if (!model()) return;
    for (int column = 0; column < model()->columnCount(); ++column) {
        // The overlay shows the whole model, so each column past the frozen ones has to be hidden
        // in it.
        frozen_->setColumnHidden(column, column >= frozen_columns_);
        if (column < frozen_columns_) frozen_->setColumnWidth(column, columnWidth(column));
    }
    place_frozen_part();
}

int FrozenColumnsView::frozen_width() const {
    int width = 0;
    // A model may have fewer columns than are to be frozen. With 2 frozen columns of 40 and 160
    // pixels the width is 200; a model with one column gives 40, and no model gives 0.
    const int shown = model() ? std::min(frozen_columns_, model()->columnCount()) : 0;
    for (int column = 0; column < shown; ++column) width += columnWidth(column);
    return width;
}

void FrozenColumnsView::place_frozen_part() {
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay starts where the cells do: with a frame of 1 and a visible row header of 30 its
    // left edge is at 31 and its top at 1. Its height includes the column header, because it
    // brings its own.
    frozen_->setGeometry(frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0),
                         frameWidth(), frozen_width(), viewport()->height() + horizontalHeader()->height());
    frozen_->setVisible(frozen_width() > 0);
}

void FrozenColumnsView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    place_frozen_part();
}

// Header changes can move the cells without a resize of the table, so the overlay is placed here
// as well.
void FrozenColumnsView::updateGeometries() {
    QTableView::updateGeometries();
    place_frozen_part();
}

QModelIndex FrozenColumnsView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    // A column reached by keys must not end up under the frozen ones.
    if (action == MoveLeft && current.isValid() && current.column() >= frozen_columns_) {
        // Both numbers are pixels from the viewport's left edge. With 200 frozen pixels and a cell
        // starting at 150, 50 are covered, and moving the bar back by 50 puts the cell right
        // beside the frozen part. This relies on pixel scrolling.
        const int hidden = frozen_width() - visualRect(current).left();
        if (hidden > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
    }
    return current;
}

// Scrolling the overlay is enough for a frozen cell, as the linked vertical bars bring the table
// along.
void FrozenColumnsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The frozen columns are always in sight sideways; scroll only up or down for them.
    if (index.isValid() && index.column() < frozen_columns_)
        frozen_->scrollTo(index, hint);
    else
        QTableView::scrollTo(index, hint);
}

}  // namespace quorvane

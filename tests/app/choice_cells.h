// Choosing in the drop-down cells of the pairing and rounds views as a user does.
#pragma once

#include "app/widgets/round_widgets.h"

#include <QComboBox>
#include <QTableWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>

namespace quorvane::test {

// The drop-down list open in a cell, if any.
inline QComboBox* open_choice(QTableWidget* table, int row, int column) {
    return qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(row, column)));
}

// Clicks the cell, which opens its list, and chooses the entry with `value`.
inline void pick(QTableWidget* table, int row, int column, const std::string& value) {
    QTableWidgetItem* item = table->item(row, column);
    ASSERT_NE(item, nullptr);
    table->scrollToItem(item);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(item).center());
    QComboBox* box = open_choice(table, row, column);
    ASSERT_NE(box, nullptr) << "row " << row << " offers no list";
    const int entry = box->findData(QString::fromStdString(value));
    ASSERT_GE(entry, 0) << value;
    box->setCurrentIndex(entry);
    emit box->activated(entry);
}

inline std::string chosen(QTableWidget* table, int row, int column) {
    return ChoiceColumn::chosen_value(table->item(row, column));
}

}  // namespace quorvane::test

// The name columns of a table share the width the other columns leave, but never
// shrink below their longest name: on a narrow window the table scrolls sideways
// before a name is cut.
#pragma once

#include <vector>

class QTableView;

namespace quorvane {

// Keeps `columns` so from now on, whenever the table is resized.
void keep_names_whole(QTableView& table, std::vector<int> columns);

// Measures the names again after the rows have changed, and fits the columns.
void refit_names(QTableView& table);

}  // namespace quorvane

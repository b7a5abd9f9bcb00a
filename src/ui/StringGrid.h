#pragma once

// The string grids of the main window. The label/value grids are information grids
// (ui/InformationGrid); the tables (session list, session data) show their column
// titles in the header and hold data from row 0 on, in item models the session
// browser fills.

#include <QStandardItemModel>
#include <QString>
#include <QTableView>

namespace StringGrid {

// A table with a header row: `columns` columns, no rows yet, read-only.
QTableView *createTable(const QString &objectName, int columns, QWidget *parent);
QStandardItemModel *model(const QTableView *grid);

} // namespace StringGrid

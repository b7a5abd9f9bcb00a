#pragma once

// The string grids of the main window. The label/value grids are information grids;
// the tables (session list, session data) show their column titles in the header and
// their rows from the models of the session browser.

#include "ui/widgets/InformationGrid.h"

#include <QString>
#include <QTableView>

class QAbstractItemModel;

namespace StringGrid {

// A read-only table with a header row over the model, which it takes as its child.
QTableView *createTable(const QString &objectName, QAbstractItemModel *model, QWidget *parent);

} // namespace StringGrid

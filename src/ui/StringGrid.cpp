/*
 * Builds the main window's read-only tables and recovers their models. createTable gives each
 * table a QStandardItemModel owned by the table, with the given columns and no rows, and model
 * gets that model back by cast.
 */
#include "StringGrid.h"

#include <QHeaderView>

namespace {

constexpr int kRowHeight = 20;

} // namespace

namespace StringGrid {

QTableView *createTable(const QString &objectName, int columns, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setModel(new QStandardItemModel(0, columns, grid));
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    return grid;
}

QStandardItemModel *model(const QTableView *grid)
{
    // Returns null for a null grid, or for a grid whose model is not a QStandardItemModel.
    return grid ? qobject_cast<QStandardItemModel *>(grid->model()) : nullptr;
}

} // namespace StringGrid

/*
 * Builds the read-only, single-selection tables of the window: the grid takes its model as a
 * child, rows keep one fixed height with no row header, and the focus mark is added once the table
 * is set up.
 */
#include "ui/widgets/StringGrid.h"

#include "ui/widgets/FocusMark.h"

#include <QHeaderView>

namespace {

constexpr int kRowHeight = 20;

} // namespace

namespace StringGrid {

QTableView *createTable(const QString &objectName, QAbstractItemModel *model, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(objectName);
    // The grid becomes the model's parent, so the model is deleted together with the grid.
    model->setParent(grid);
    grid->setModel(model);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Fixed mode keeps every row at kRowHeight pixels whatever its content.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    // Tab leaves the table for the next control; the arrows move within it.
    grid->setTabKeyNavigation(false);
    FocusMark::add(*grid);
    return grid;
}

} // namespace StringGrid

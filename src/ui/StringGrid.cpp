#include "StringGrid.h"

#include <QHeaderView>

namespace {

constexpr int kRowHeight = 20;

} // namespace

TPlainInfoGrid::TPlainInfoGrid(int iColumns, int iRows, QWidget *parent)
    : QTableView(parent)
    , m_model(new QStandardItemModel(iRows, iColumns, this))
{
    setModel(m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    // The value column takes what the labels leave.
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    setSpan(0, 0, 1, iColumns);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < iRows; ++row)
        for (int column = 0; column < iColumns; ++column) {
            auto *cellItem = new QStandardItem;
            cellItem->setEditable(false);
            if (row == 0)
                cellItem->setTextAlignment(Qt::AlignCenter);
            else if (column == 0)
                cellItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_model->setItem(row, column, cellItem);
        }
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int TPlainInfoGrid::rowCount() const
{
    return m_model->rowCount();
}

int TPlainInfoGrid::columnCount() const
{
    return m_model->columnCount();
}

QStandardItem *TPlainInfoGrid::item(int iCol, int iRow) const
{
    if (iRow < 0 || iCol < 0 || iRow >= rowCount() || iCol >= columnCount())
        return nullptr;
    return m_model->item(iRow, iCol);
}

QString TPlainInfoGrid::cell(int iCol, int iRow) const
{
    const QStandardItem *cellItem = item(iCol, iRow);
    return cellItem ? cellItem->text() : QString();
}

void TPlainInfoGrid::setCell(int iCol, int iRow, const QString &sText)
{
    if (QStandardItem *cellItem = item(iCol, iRow))
        cellItem->setText(sText);
}

void TPlainInfoGrid::setTitle(const QString &sTitle)
{
    for (int column = 0; column < columnCount(); ++column)
        setCell(column, 0, sTitle);
}

void TPlainInfoGrid::clearColumn(int iCol, int iFrom, int iTo)
{
    for (int row = iFrom; row <= iTo; ++row)
        setCell(iCol, row, QString());
}

void TPlainInfoGrid::setEditable(bool bEditable)
{
    m_bEditable = bEditable;
    for (int row = 1; row < rowCount(); ++row)
        for (int column = 1; column < columnCount(); ++column)
            item(column, row)->setEditable(bEditable);
    setEditTriggers(bEditable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed
                              : QAbstractItemView::NoEditTriggers);
}

QSize TPlainInfoGrid::sizeHint() const
{
    int height = 2 * frameWidth();
    for (int row = 0; row < rowCount(); ++row)
        height += rowHeight(row);
    return QSize(QTableView::sizeHint().width(), height);
}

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
    return grid ? qobject_cast<QStandardItemModel *>(grid->model()) : nullptr;
}

} // namespace StringGrid

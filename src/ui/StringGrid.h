#pragma once

// The string grids of the main window: table views over item models, addressed by
// (column, row) as the grids are throughout the program.
//
// TPlainInfoGrid is a label/value grid with a title in row 0 (written into every cell
// of the row and shown once across the whole width), labels in column 0 and values in
// the other columns, without a painter of its own. Tables (createTable) show their
// column titles in the header and hold data from row 0 on.

#include <QStandardItemModel>
#include <QString>
#include <QTableView>

class TPlainInfoGrid : public QTableView
{
    Q_OBJECT

public:
    TPlainInfoGrid(int iColumns, int iRows, QWidget *parent = nullptr);

    int rowCount() const;
    int columnCount() const;

    // Cells outside the grid read as empty and are not written.
    QString cell(int iCol, int iRow) const;
    void setCell(int iCol, int iRow, const QString &sText);
    void setTitle(const QString &sTitle);
    // Empties column iCol from row iFrom to row iTo, both included.
    void clearColumn(int iCol, int iFrom, int iTo);

    // Value cells of an editable grid can be typed into; the labels and the title never.
    void setEditable(bool bEditable);
    bool isEditable() const { return m_bEditable; }

    QStandardItemModel *cells() const { return m_model; }
    QSize sizeHint() const override;

private:
    QStandardItem *item(int iCol, int iRow) const;

    QStandardItemModel *m_model;
    bool m_bEditable = false;
};

// The information grids of the main window.
using TInfoGrid = TPlainInfoGrid;

namespace StringGrid {

// A table with a header row: `columns` columns, no rows yet, read-only.
QTableView *createTable(const QString &objectName, int columns, QWidget *parent);
QStandardItemModel *model(const QTableView *grid);

} // namespace StringGrid

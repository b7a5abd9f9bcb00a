#pragma once

// The two-column label/value grids of the program (session header, loudness
// configuration, statistics, live values, instrument): a title row 0 centred over the
// whole width, labels in a fixed gray column 0, values in column 1, which always fills
// the rest of the grid's width beside any columns after it (the statistics'
// timecodes), each as wide as its texts; a value too long for its cell ends in an
// ellipsis and shows whole in its tooltip. Each kind paints its own special cells (see
// InformationGridLook.h); the grid is created with its kind and the owner writes texts
// into it, labels with their catalogue entries and the status cell with its status, by
// which the special cells are known in any language.

#include "ui/widgets/InformationGridLook.h"

#include <QStandardItemModel>
#include <QTableView>

class InformationGrid : public QTableView
{
    Q_OBJECT

public:
    // Creates the grid with the rows and columns of its kind (statistics: 3 columns,
    // 12 rows; configuration: 2 x 12; session header: 2 x 8; live configuration and
    // values: 2 x 11; live session header and instrument: 2 x 6).
    explicit InformationGrid(TInfoGridKind kind, QWidget *parent = nullptr);

    TInfoGridKind kind() const { return m_kind; }

    int rowCount() const;
    int columnCount() const;
    void setRowCount(int iRows);

    // Cells as (column, row); reading outside the grid gives an empty text, writing
    // outside it does nothing. Writing a text keeps what the cell was told besides it
    // (its row's label entry, its logging status).
    QString cell(int iCol, int iRow) const;
    void setCell(int iCol, int iRow, const QString &sText);
    // Writes the label of catalogue entry iEntry in language iLNG into column 0; the
    // row's special look follows the entry, not the text.
    void setLabel(int iRow, int iEntry, int iLNG);
    // The logging status a cell's text tells; the status cell is coloured by it.
    void setCellStatus(int iCol, int iRow, TLoggingStatus status);
    // Writes the title into every cell of row 0, so it reads as one centred title.
    void setTitle(const QString &sTitle);
    // Empties column iCol from row iFrom to row iTo, both included, with what the cells
    // were told besides their texts.
    void clearColumn(int iCol, int iFrom, int iTo);

    // Value cells of an editable grid can be typed into; the labels and the title never.
    void setEditable(bool bEditable);
    bool isEditable() const { return m_bEditable; }

    // Threshold colours of the integrated loudness in the statistics grid.
    void setIntColorOptions(const TTableColorOptions &options);

    // Column 0 is at least this wide and widens to its longest label.
    void setLabelColumnWidth(int iWidth);

    // The whole text of the one-line cell at a point of the viewport when the cell is
    // too narrow for it and shows it shortened with an ellipsis; empty otherwise. The
    // grid's tooltip shows it.
    QString shortenedTextAt(const QPoint &at) const;

    // What the painter would show for a cell in its current state.
    TInfoCellLook cellLook(int iCol, int iRow, bool bSelectedFocused = false) const;

    // The grid is never narrower than its labels, a timecode and its other columns,
    // and with whole values than each one-line value: a layout too narrow for it
    // scrolls instead of cutting them.
    void setWholeValues(bool bWhole);

    QStandardItemModel *cells() const { return m_model; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void fitColumns();

    TInfoGridKind m_kind;
    QStandardItemModel *m_model;
    bool m_bEditable = false;
    bool m_bWholeValues = false;
    int m_iMinLabelWidth = 110;
    TTableColorOptions m_intColorOptions;
};

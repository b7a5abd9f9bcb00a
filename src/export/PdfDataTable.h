#pragma once

// One page's table of data rows in the PDF report: each cell's text as the data grid
// shows it (SessionCells), in the grid's threshold colours, written through the cell
// layer (PdfCellLayer). It is the report's per-row path, a day's 86,400 rows, and is
// kept apart from the order of the pages and the first page's blocks.

#include "export/LevelTexts.h"
#include "export/PdfCellLayer.h"
#include "settings/DataSelection.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class TPdfPageFrame;
struct TExportOptions;
struct TLoadedSession;
struct TReportFonts;

class PdfDataTable
{
public:
    // The columns of the options' data selection, their headers in the options' language.
    PdfDataTable(TPdfPageFrame &frame, const TLoadedSession &session, const TExportOptions &options);

    qreal dataRowHeight() const;
    // The header row and rows firstRow to firstRow + rowCount - 1 of the session, from
    // `y` down, `width` wide.
    void draw(qreal y, qreal width, int firstRow, int rowCount);

    // The layer the cells go into: the page's number goes there too, a page ends there,
    // and the finished document takes it.
    TPdfCellLayer &cells() { return m_cells; }

private:
    void addCell(const QRectF &rect, int row, DataSelection::DataColumn column);
    QColor levelColor(DataSelection::DataColumn column, QByteArrayView text) const;

    TPdfPageFrame &m_frame;
    QPainter &m_p;
    const TReportFonts &m_fonts;
    const TLoadedSession &m_session;
    const TExportOptions &m_options;
    const QList<DataSelection::TDataColumn> m_columns;
    TPdfCellLayer m_cells;
    // The column headers; those the cell layer writes as QPainter would go there too.
    struct THeader
    {
        QString sText;
        QByteArray latin1;
        bool bInLayer = false;
    };
    QList<THeader> m_headers;
    TLevelTexts m_levels;
};

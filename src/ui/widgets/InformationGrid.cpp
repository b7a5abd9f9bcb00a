/*
 * Shows a label/value grid as a QTableView over an item model sized by the grid's kind. Texts,
 * label catalogue entries and logging statuses sit in the model under separate roles. The delegate
 * paints every cell from cellLook, which gathers a cell's text, its row's label entry and its
 * status into a TInfoCell for InfoCellLook. fitColumns sizes column 0 to its labels and the
 * columns after column 1 to their texts, and gives column 1 the rest. Tooltips and minimumSizeHint
 * measure texts with the same fonts and text room as the painter.
 */
#include "ui/widgets/InformationGrid.h"

#include "settings/ColorMath.h"
#include "settings/ColorText.h"
#include "text/MessageCatalogue.h"
#include "ui/widgets/AlignText.h"
#include "ui/widgets/ElidedText.h"
#include "ui/widgets/FocusMark.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

// What a cell was told besides its text.
constexpr int kLabelEntryRole = Qt::UserRole;
// Both roles are apart from DisplayRole, so writing a cell's text keeps its label entry and
// status; clearColumn clears all three.
constexpr int kLoggingStatusRole = Qt::UserRole + 1;

struct TGridShape
{
    int iColumns;
    int iRows;
};

TGridShape shapeOf(TInfoGridKind kind)
{
    switch (kind) {
    case TInfoGridKind::DBSessionInfo:
        return {2, 8};
    case TInfoGridKind::DBLoudnessConfig:
        return {2, 12};
    case TInfoGridKind::DBLoudnessMax:
        return {3, 12};
    case TInfoGridKind::LoudnessData:
    case TInfoGridKind::LoudnessCFG:
        return {2, 11};
    case TInfoGridKind::SessionInfo:
    case TInfoGridKind::InstrumentInfo:
        return {2, 6};
    }
    // Reached only for a value outside the enumerators, since the switch names each of them.
    return {2, 1};
}

QColor qColor(TColor color)
{
    return ColorText::toQColor(ColorMath::resolveSystemColor(color));
}

// A timecode, the widest text of the columns after the values.
const QString kWidestTimeCode = QStringLiteral("00:00:00:00");

// The room a one-line text has in a cell: AlignText leaves 5 pixels before a
// left-aligned text and 3 after a right-aligned one.
int textRoom(int iCellWidth)
{
    // The pair are inverses: a 100-pixel cell leaves 92 pixels for text, and 92 pixels of text
    // need a 100-pixel cell.
    return iCellWidth - 8;
}

int cellWidthFor(int iTextWidth)
{
    return iTextWidth + 8;
}

QFont cellFont(const QFont &base, const TInfoCellLook &look)
{
    QFont font = base;
    font.setBold(look.bBold);
    return font;
}

// The title, labels and editability are the grid's, not the items'.
class InfoGridModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Row 0 and column 0 are never editable; the other cells carry the flag, but editing
        // starts only once setEditable sets edit triggers.
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.isValid() && index.row() > 0 && index.column() > 0)
            result |= Qt::ItemIsEditable;
        return result;
    }
};

class InfoGridDelegate : public QStyledItemDelegate
{
public:
    explicit InfoGridDelegate(InformationGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Selection and focus together pick the highlighted fill of an editable value cell in
        // InfoCellLook.
        const bool bSelectedFocused = option.state.testFlag(QStyle::State_Selected)
                                      && option.state.testFlag(QStyle::State_HasFocus);
        const TInfoCellLook look = m_grid->cellLook(index.column(), index.row(), bSelectedFocused);

        painter->save();
        const QRect cellRect = option.rect;
        // The white underlay shows as a 1-pixel gap around each inset box of a non-title cell.
        painter->fillRect(cellRect, Qt::white);
        // The title's cells draw their parts of one box over every column.
        const QRect box = look.bTitle ? QRect(0, cellRect.top(), m_grid->viewport()->width(), cellRect.height())
                                      : cellRect.adjusted(1, 1, -1, -1);
        // Clipping makes each title cell paint only its own slice of the whole-width box.
        painter->setClipRect(cellRect);
        painter->setPen(qColor(look.clBorder));
        painter->setBrush(qColor(look.clFill));
        // A 1-pixel outline reaches one pixel past the rectangle's width, hence the -1: a 100 x 24
        // cell gives a 98 x 22 box, outlined from x 1 to x 98.
        painter->drawRect(box.adjusted(0, 0, -1, -1));

        const QFont font = cellFont(option.font, look);
        painter->setFont(font);
        painter->setPen(qColor(look.clText));
        const QFontMetrics metrics(font);
        // The title is placed over the whole width and each of its cells shows its part.
        const QRect area = look.bTitle
                               ? QRect(1, cellRect.top(), m_grid->viewport()->width() - 5 - 1, cellRect.height())
                               : cellRect;
        // A one-line text longer than its cell ends in an ellipsis; its tooltip holds it whole.
        const QString shown = look.bTitle || look.iVAlign == 0
                                  ? look.sText
                                  : ElidedText::Fit(metrics, look.sText, textRoom(cellRect.width())).sShown;
        const QRect origin = AlignText(metrics, look.iHAlign, look.iVAlign, area, shown);
        if (look.iVAlign == 0) {
            // A top-aligned cell is the notes cell: it wraps over the room it has.
            const QRect room(origin.topLeft(), QPoint(cellRect.right() - 3, cellRect.bottom() - 1));
            painter->drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, look.sText);
        } else {
            // Drawing at a point takes the baseline, so the ascent is added to the top that
            // AlignText returns.
            painter->drawText(origin.topLeft() + QPoint(0, metrics.ascent()), shown);
        }
        painter->restore();
    }

private:
    InformationGrid *m_grid;
};

} // namespace

InformationGrid::InformationGrid(TInfoGridKind kind, QWidget *parent)
    : QTableView(parent)
    , m_kind(kind)
    , m_model(new InfoGridModel(this))
{
    // The model and the delegate are both children of the grid, so they live as long as it does.
    const TGridShape shape = shapeOf(kind);
    m_model->setColumnCount(shape.iColumns);
    m_model->setRowCount(shape.iRows);
    setModel(m_model);
    setItemDelegate(new InfoGridDelegate(this));

    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font's height plus 6 pixels; sizeHint and the notes row build on this
    // height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setMinimumSectionSize(0);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control; the arrows move within it.
    setTabKeyNavigation(false);
    FocusMark::add(*this);
    setFrameShape(QFrame::Box);
    setLineWidth(1);

    // Only the top-left index is read; a change in column 1 refits nothing, since column 1 takes
    // what is left, but with whole values the least width may have grown.
    connect(m_model, &QStandardItemModel::dataChanged, this, [this](const QModelIndex &topLeft) {
        // The labels and the columns after the values set the grid's least width.
        if (topLeft.column() != 1) {
            fitColumns();
            updateGeometry();
        } else if (m_bWholeValues) {
            updateGeometry();
        }
    });
    // Runs before any text exists, so column 0 starts at m_iMinLabelWidth and each later column at
    // a timecode.
    fitColumns();
}

int InformationGrid::rowCount() const
{
    return m_model->rowCount();
}

int InformationGrid::columnCount() const
{
    return m_model->columnCount();
}

void InformationGrid::setRowCount(int iRows)
{
    // At least one row remains, so the title row always exists.
    m_model->setRowCount(qMax(1, iRows));
    fitColumns();
}

QString InformationGrid::cell(int iCol, int iRow) const
{
    return m_model->index(iRow, iCol).data(Qt::DisplayRole).toString();
}

void InformationGrid::setCell(int iCol, int iRow, const QString &sText)
{
    const QModelIndex index = m_model->index(iRow, iCol);
    if (index.isValid())
        m_model->setData(index, sText, Qt::DisplayRole);
}

void InformationGrid::setLabel(int iRow, int iEntry, int iLNG)
{
    const QModelIndex index = m_model->index(iRow, 0);
    if (!index.isValid())
        return;
    // The entry goes under its own role on column 0; cellLook reads it from there for every cell
    // of the row.
    m_model->setData(index, iEntry, kLabelEntryRole);
    m_model->setData(index, Catalogue::Text(iEntry, iLNG), Qt::DisplayRole);
}

void InformationGrid::setCellStatus(int iCol, int iRow, TLoggingStatus status)
{
    const QModelIndex index = m_model->index(iRow, iCol);
    if (index.isValid())
        m_model->setData(index, int(status), kLoggingStatusRole);
}

void InformationGrid::setTitle(const QString &sTitle)
{
    // Every column gets the same text; InfoCellLook marks each row-0 cell as a title and the
    // delegate centres it over the whole width, so the copies read as one.
    for (int col = 0; col < columnCount(); ++col)
        setCell(col, 0, sTitle);
}

void InformationGrid::clearColumn(int iCol, int iFrom, int iTo)
{
    // An iFrom below 0 starts at row 0, rows past the grid are skipped and an iTo below iFrom
    // clears nothing; clearing column 0 also drops the rows' label entries and so their special
    // looks.
    for (int row = qMax(0, iFrom); row <= iTo && row < rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, iCol);
        m_model->setData(index, QVariant(), kLabelEntryRole);
        m_model->setData(index, QVariant(), kLoggingStatusRole);
        m_model->setData(index, QString(), Qt::DisplayRole);
    }
}

void InformationGrid::setEditable(bool bEditable)
{
    m_bEditable = bEditable;
    setEditTriggers(bEditable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                              : QAbstractItemView::NoEditTriggers);
    // Editable value cells get another fill and border, so the viewport is repainted.
    viewport()->update();
}

void InformationGrid::setIntColorOptions(const TTableColorOptions &options)
{
    m_intColorOptions = options;
    viewport()->update();
}

void InformationGrid::setLabelColumnWidth(int iWidth)
{
    m_iMinLabelWidth = qMax(0, iWidth);
    fitColumns();
}

TInfoCellLook InformationGrid::cellLook(int iCol, int iRow, bool bSelectedFocused) const
{
    TInfoCell info;
    info.kind = m_kind;
    info.iCol = iCol;
    info.iRow = iRow;
    info.sText = cell(iCol, iRow);
    if (const QVariant entry = m_model->index(iRow, 0).data(kLabelEntryRole); entry.isValid())
        info.rowLabelEntry = entry.toInt();
    if (const QVariant status = m_model->index(iRow, iCol).data(kLoggingStatusRole); status.isValid())
        info.loggingStatus = TLoggingStatus(status.toInt());
    info.bEditable = m_bEditable;
    info.bSelectedFocused = bSelectedFocused;
    info.rIntColorOptions = m_intColorOptions;
    return InfoCellLook(info);
}

QString InformationGrid::shortenedTextAt(const QPoint &at) const
{
    const QModelIndex index = indexAt(at);
    // Row 0 is the title, which is never shortened.
    if (!index.isValid() || index.row() == 0)
        return {};
    const TInfoCellLook look = cellLook(index.column(), index.row());
    // The notes wrap over their room instead.
    if (look.bTitle || look.iVAlign == 0)
        return {};
    const QFontMetrics metrics(cellFont(font(), look));
    // Uses the column width, the same room the delegate gives the text, so a tooltip appears just
    // where a cell is painted with an ellipsis.
    return ElidedText::Fit(metrics, look.sText, textRoom(columnWidth(index.column()))).sToolTip;
}

bool InformationGrid::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString sText = shortenedTextAt(help->pos());
    // An empty text hides a tooltip left from another cell.
    if (sText.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), sText, viewport());
    // The event counts as handled either way, so the view's own item tooltips never show.
    return true;
}

QSize InformationGrid::minimumSizeHint() const
{
    // Narrower, the grid would cut a timecode or a value it keeps whole.
    int valueWidth = fontMetrics().horizontalAdvance(kWidestTimeCode);
    if (m_bWholeValues) {
        for (int row = 1; row < rowCount(); ++row) {
            const TInfoCellLook look = cellLook(1, row);
            // The notes cell wraps instead, so it sets no width here.
            if (!look.bTitle && look.iVAlign != 0)
                valueWidth = qMax(valueWidth, QFontMetrics(cellFont(font(), look)).horizontalAdvance(look.sText));
        }
    }
    // With column 0 at 110, an 80-pixel timecode, one 92-pixel timecode column and a 1-pixel
    // frame, the least width is 110 + 88 + 2 + 92 = 292.
    int width = columnWidth(0) + cellWidthFor(valueWidth) + 2 * frameWidth();
    for (int col = 2; col < columnCount(); ++col)
        width += columnWidth(col);
    return {width, QTableView::minimumSizeHint().height()};
}

void InformationGrid::setWholeValues(bool bWhole)
{
    m_bWholeValues = bWhole;
    updateGeometry();
}

QSize InformationGrid::sizeHint() const
{
    const int rowHeight = verticalHeader()->defaultSectionSize();
    // The notes row of the session header wants room for a few lines.
    const int extraRows = m_kind == TInfoGridKind::DBSessionInfo ? 3 : 0;
    // The width 320 is only a starting width; the height fits each row at its fixed height with
    // the frame: 8 + 3 rows of 20 pixels and a 1-pixel frame give 220 + 2 + 4 = 226.
    return QSize(320, (rowCount() + extraRows) * rowHeight + 2 * frameWidth() + 4);
}

void InformationGrid::resizeEvent(QResizeEvent *event)
{
    // The base class resizes the viewport first, and fitColumns reads its width and height.
    QTableView::resizeEvent(event);
    fitColumns();
}

void InformationGrid::fitColumns()
{
    int labelWidth = m_iMinLabelWidth;
    // Row 0 is skipped so the title never widens the label column; each label adds 12 pixels to
    // its text width.
    for (int row = 1; row < rowCount(); ++row)
        labelWidth = qMax(labelWidth, fontMetrics().horizontalAdvance(cell(0, row)) + 12);
    setColumnWidth(0, labelWidth);
    // The columns after the values (the statistics' timecodes) are as wide as their
    // texts, a whole timecode at least, so they stay inside the frame.
    int extraWidth = 0;
    for (int col = 2; col < columnCount(); ++col) {
        int colWidth = fontMetrics().horizontalAdvance(kWidestTimeCode);
        for (int row = 1; row < rowCount(); ++row)
            colWidth = qMax(colWidth, fontMetrics().horizontalAdvance(cell(col, row)));
        // A timecode of 80 pixels gives a 92-pixel column.
        colWidth += 12;
        setColumnWidth(col, colWidth);
        extraWidth += colWidth;
    }
    // The view draws no grid lines, so the value column takes all that is left.
    setColumnWidth(1, qMax(0, viewport()->width() - labelWidth - extraWidth));

    if (m_kind == TInfoGridKind::DBSessionInfo && rowCount() > kSessionNotesRow) {
        const int rowHeight = verticalHeader()->defaultSectionSize();
        // The notes row takes the viewport's rest below rows 0 to 6, less 4 pixels, but at least
        // one row: a 250-pixel viewport with 20-pixel rows gives 250 - 140 - 4 = 106.
        setRowHeight(kSessionNotesRow, qMax(rowHeight, viewport()->height() - kSessionNotesRow * rowHeight - 4));
    }
}

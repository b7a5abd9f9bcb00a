#include "ui/charts/FlowingLegend.h"

#include <bit>

namespace {

int rowWidth(const QList<int> &widths, int iFirst, int iCount, int iSpacing)
{
    int width = (iCount - 1) * iSpacing;
    for (int i = iFirst; i < iFirst + iCount; ++i)
        width += widths.at(i);
    return width;
}

// Each row filled as far as it goes.
QList<int> filledRows(const QList<int> &widths, int iSpacing, int iRoom)
{
    QList<int> rows;
    int first = 0;
    for (int i = 1; i <= int(widths.size()); ++i) {
        if (i == widths.size() || rowWidth(widths, first, i - first + 1, iSpacing) > iRoom) {
            rows << i - first;
            first = i;
        }
    }
    return rows;
}

constexpr int kMostEvened = 12;

} // namespace

TFlowingLegend::TFlowingLegend()
{
    // Kept in one row of the grid, so the entries' order is the grid's order.
    setFillOrder(QCPLayoutGrid::foColumnsFirst);
    setWrap(0);
}

TFlowingLegend *TFlowingLegend::Replace(QCustomPlot &chart)
{
    QCPLegend *old = chart.legend;
    auto *flowing = new TFlowingLegend;
    if (old) {
        flowing->setVisible(old->visible());
        flowing->setFont(old->font());
        flowing->setSelectedFont(old->selectedFont());
        flowing->setBrush(old->brush());
        flowing->setBorderPen(old->borderPen());
        flowing->setTextColor(old->textColor());
        flowing->setIconSize(old->iconSize());
        flowing->setIconTextPadding(old->iconTextPadding());
        flowing->setMargins(old->margins());
        if (QCPLayout *layout = old->layout())
            layout->take(old);
        // Its destructor lets go of the chart's pointer to it.
        delete old;
    }
    chart.legend = flowing;
    return flowing;
}

void TFlowingLegend::setRoom(int iRoom)
{
    m_iRoom = qMax(0, iRoom);
}

QList<int> TFlowingLegend::Rows(const QList<int> &widths, int iSpacing, int iRoom)
{
    const int count = int(widths.size());
    if (count == 0)
        return {};
    // The fewest rows: filling each row as far as it goes never needs more.
    const int rowCount = int(filledRows(widths, iSpacing, iRoom).size());
    // Of the ways to cut the entries into that many rows, the one with the narrowest
    // widest row; a legend has a handful of entries, so every way is tried. Past a
    // dozen the ways grow too many for a replot, and the rows stay filled in turn.
    if (count > kMostEvened)
        return filledRows(widths, iSpacing, iRoom);
    QList<int> best;
    int bestWidest = 0;
    const quint32 cuts = count > 1 ? (quint32(1) << (count - 1)) : 1;
    for (quint32 mask = cuts; mask-- > 0;) {
        if (std::popcount(mask) != rowCount - 1)
            continue;
        QList<int> rows;
        int first = 0;
        int widest = 0;
        bool bFits = true;
        for (int i = 1; i <= count; ++i) {
            if (i < count && !(mask & (quint32(1) << (i - 1))))
                continue;
            const int length = i - first;
            const int width = rowWidth(widths, first, length, iSpacing);
            // A row of one entry fits however wide it is: it cannot be cut further.
            bFits = bFits && (width <= iRoom || length == 1);
            widest = qMax(widest, width);
            rows << length;
            first = i;
        }
        // The higher masks cut later, so the first of equals found has the fuller early
        // rows.
        if (bFits && (best.isEmpty() || widest < bestWidest)) {
            best = rows;
            bestWidest = widest;
        }
    }
    return best;
}

TFlowingLegend::TFlow TFlowingLegend::flow() const
{
    TFlow flow;
    QList<int> widths;
    for (int i = 0; i < elementCount(); ++i) {
        QCPLayoutElement *entry = elementAt(i);
        if (!entry)
            continue;
        const QSize size = getFinalMinimumOuterSize(entry);
        flow.entries << entry;
        flow.sizes << size;
        widths << size.width();
    }
    flow.rows = Rows(widths, mColumnSpacing, m_iRoom);
    return flow;
}

QSize TFlowingLegend::minimumOuterSizeHint() const
{
    const TFlow laid = flow();
    int width = 0;
    int height = 0;
    int next = 0;
    for (const int length : laid.rows) {
        int rowWidth = (length - 1) * mColumnSpacing;
        int rowHeight = 0;
        for (int i = next; i < next + length; ++i) {
            rowWidth += laid.sizes.at(i).width();
            rowHeight = qMax(rowHeight, laid.sizes.at(i).height());
        }
        next += length;
        width = qMax(width, rowWidth);
        height += rowHeight;
    }
    height += qMax(0, int(laid.rows.size()) - 1) * mRowSpacing;
    return QSize(width + mMargins.left() + mMargins.right(), height + mMargins.top() + mMargins.bottom());
}

void TFlowingLegend::updateLayout()
{
    const TFlow laid = flow();
    int top = mRect.top();
    int next = 0;
    for (const int length : laid.rows) {
        int rowHeight = 0;
        for (int i = next; i < next + length; ++i)
            rowHeight = qMax(rowHeight, laid.sizes.at(i).height());
        int left = mRect.left();
        for (int i = next; i < next + length; ++i) {
            laid.entries.at(i)->setOuterRect(QRect(left, top, laid.sizes.at(i).width(), rowHeight));
            left += laid.sizes.at(i).width() + mColumnSpacing;
        }
        next += length;
        top += rowHeight + mRowSpacing;
    }
}

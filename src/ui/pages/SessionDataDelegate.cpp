/*
 * Decides how each cell of the sample grid looks and draws it. SessionDataCellLook starts from a
 * gray number column or a navy tint for the focused cell, then lets the peak-channel test or the
 * column's threshold rule override that. paint draws the resulting box and text itself. Gaps
 * handed in by showGaps are searched by row, both for the red line paint puts over the row after a
 * gap and for the text gapHint builds.
 */
#include "ui/pages/SessionDataDelegate.h"

#include "browse/SessionDataModel.h"
#include "settings/ColorMath.h"
#include "settings/ColorText.h"
#include "settings/SettingsFile.h"
#include "settings/ThresholdColor.h"
#include "ui/widgets/AlignText.h"
#include "verdict/SessionGaps.h"

#include <QPainter>

#include <algorithm>

using DataSelection::DataColumn;

namespace {

// System colour values are resolved to concrete ones before conversion, so a system colour from
// the settings paints as its actual colour.
QColor qColor(TColor color)
{
    return ColorText::toQColor(ColorMath::resolveSystemColor(color));
}

} // namespace

// Later steps override earlier ones: the base fill, then a red peak channel or a threshold rule,
// then the focus border. A focused cell of the number column keeps its gray fill but gets the navy
// border from the last step.
TDataCellLook SessionDataCellLook(DataColumn kind, const QString &sText, const TSettings &settings,
                                  bool bSelectedFocused)
{
    using ColorMath::Border;
    using ColorMath::Tint;
    TDataCellLook look;
    if (kind == DataColumn::Number) {
        look.clFill = Tint(Colors::clGray);
        look.clBorder = Border(Colors::clGray);
    } else if (bSelectedFocused) {
        look.clFill = Tint(Colors::clNavy);
        look.clBorder = Border(Colors::clNavy);
    }

    if (kind == DataColumn::PeakChannel) {
        if (ThresholdColor::GridPeakChannelRed(sText)) {
            look.bBold = true;
            look.clText = Colors::clRed;
            look.clFill = Tint(Colors::clRed);
            look.clBorder = Border(Colors::clRed);
        }
    } else if (const TTableColorOptions *thresholds = ThresholdColor::ColumnThresholds(kind, settings)) {
        const ThresholdColor::TThresholdLook rule = ThresholdColor::CellLook(sText, *thresholds, bSelectedFocused);
        if (rule.bApplies) {
            look.bBold = rule.bBold;
            look.clText = rule.clText;
            look.clFill = rule.clFill;
            look.clBorder = rule.clBorder;
        }
    }

    // Set again because a threshold rule above may have replaced the border, so the focused cell
    // stays outlined in navy.
    if (bSelectedFocused)
        look.clBorder = Border(Colors::clNavy);
    return look;
}

TSessionDataDelegate::TSessionDataDelegate(const TSessionDataModel &model, const TSettings &settings, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_settings(settings)
{
}

// The binary search needs the gaps sorted by ascending iRow. With gaps at rows 10 and 40, row 40
// finds its gap, row 39 lands on 40 and gets null, and row 50 runs past the end and gets null.
const SessionGap *TSessionDataDelegate::gapBefore(int row) const
{
    if (!m_gaps)
        return nullptr;
    // In row order, and a day of samples is drawn a screenful at a time.
    const auto found = std::lower_bound(m_gaps->gaps.cbegin(), m_gaps->gaps.cend(), row,
                                        [](const SessionGap &gap, int iRow) { return gap.iRow < iRow; });
    return found != m_gaps->gaps.cend() && found->iRow == row ? &*found : nullptr;
}

QString TSessionDataDelegate::gapHint(int row) const
{
    const SessionGap *gap = gapBefore(row);
    return gap ? tr("%n second(s) missing before this sample (%1 to %2).", "", gap->iMissingSeconds)
                     .arg(gap->sTimeCodeBefore, gap->sTimeCodeAfter)
               : QString();
}

void TSessionDataDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only a cell both selected and focused gets the focus look. A selection in an unfocused view
    // draws as unselected, since the base delegate's painting is never called.
    const bool bSelectedFocused = option.state.testFlag(QStyle::State_Selected)
                                  && option.state.testFlag(QStyle::State_HasFocus);
    const QString sText = m_model.cellText(index.row(), index.column());
    const TDataCellLook look = SessionDataCellLook(m_model.columnKind(index.column()), sText, m_settings,
                                                   bSelectedFocused);

    // A screenful of a day's samples is drawn for every step of the scroll bar, so
    // each cell is drawn with as little as the look needs. The view's white background
    // shows in the pixel around the box.
    const QRect box = option.rect.adjusted(1, 1, -1, -1);
    painter->setPen(qColor(look.clBorder));
    painter->setBrush(qColor(look.clFill));
    // A rectangle drawn with a pen covers one pixel more than its size, hence the further inset.
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    QFont font = option.font;
    font.setBold(look.bBold);
    const QFontMetrics metrics(font);
    const QRect origin = AlignText(metrics, 1, 1, box, sText);
    painter->setFont(font);
    painter->setPen(qColor(look.clText));
    // drawText takes a baseline point, so the ascent is added to the top that the alignment worked
    // out.
    painter->drawText(origin.topLeft() + QPoint(0, metrics.ascent()), sText);

    if (gapBefore(index.row())) {
        // Across the whole row, so the break reads in any column; the number carries a
        // mark of its own for a row scrolled sideways.
        const QColor red = qColor(Colors::clRed);
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), option.rect.width(), 2), red);
        if (m_model.columnKind(index.column()) == DataColumn::Number) {
            // The triangle is at most 8 pixels and at most half the box in a low row: a box 12
            // pixels high gets a 6-pixel mark.
            const int size = qMin(8, box.height() / 2);
            const QPoint corner = box.topLeft() + QPoint(2, 2);
            const QPoint mark[3] = {corner, corner + QPoint(size, 0), corner + QPoint(0, size)};
            painter->setPen(Qt::NoPen);
            painter->setBrush(red);
            painter->drawPolygon(mark, 3);
        }
    }
}

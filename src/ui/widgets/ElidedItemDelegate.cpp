/*
 * The delegate sizes items by their text, or by height alone for OfView. On a tool-tip request it
 * uses the style's text rectangle to tell whether the item's text is cut. It then shows the whole
 * text above the item's own tool tip.
 */
#include "ui/widgets/ElidedItemDelegate.h"

#include "ui/widgets/ElidedText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

ElidedItemDelegate::ElidedItemDelegate(TWidth width, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_width(width)
{
}

QSize ElidedItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    // OfView asks for no width, only the height the text needs.
    return m_width == TWidth::OfView ? QSize(0, text.height()) : text;
}

QString ElidedItemDelegate::cutText(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    // The item's text and font come from the model through initStyleOption; the option passed in
    // does not carry them.
    initStyleOption(&item, index);
    const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    // The style keeps a margin on both sides of the text inside its rectangle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    // Only the tool-tip part of the fit is kept, and it is empty when the text fits.
    return ElidedText::Fit(QFontMetrics(item.font), item.text, textRect.width() - 2 * margin).sToolTip;
}

bool ElidedItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    // Other help events and invalid indexes are left to the base delegate.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStringList tip;
    if (const QString sWhole = cutText(option, index); !sWhole.isEmpty())
        tip << sWhole;
    // The item's own tool tip is skipped when it equals the whole text, so the same line is not
    // shown twice.
    if (const QString sOwn = index.data(Qt::ToolTipRole).toString(); !sOwn.isEmpty() && !tip.contains(sOwn))
        tip << sOwn;
    // Hiding when there is nothing to show clears a tip left from another item. Both branches
    // return true, so the event counts as handled.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tip.join(u'\n'), view->viewport(), option.rect);
    return true;
}

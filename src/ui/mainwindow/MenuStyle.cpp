/*
 * Paints menu items in the program's own look on top of the platform style it proxies, and sizes
 * them to match. sizeFromContents takes a width set on the item's action or on its menu, or else
 * adds kExtraWidth to the measured width. It then never goes below what contentWidth finds the
 * caption and shortcut need. drawControl places the strip, image, caption and shortcut at the same
 * fixed offsets from the item's left edge that contentWidth counts, so the two must change
 * together. apply sets one shared instance on a menu and on every sub-menu below it.
 */
#include "ui/mainwindow/MenuStyle.h"

#include "settings/ColorMath.h"
#include "settings/ColorText.h"
#include "ui/widgets/AlignText.h"
#include "ui/widgets/StyledMenu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace {

// Everything is placed from the item's left edge.
constexpr int kStripWidth = 24;
// The separator line starts just past the 24-pixel strip, so it never runs through the image
// column.
constexpr int kSeparatorLeft = 26;
// Captions start 8 pixels after the strip. contentWidth counts from this same offset, so changing
// it moves both the drawing and the measured size.
constexpr int kCaptionLeft = 32;
// The image sits inside the strip, using 3 + 16 = 19 of its 24 pixels. sizeFromContents keeps each
// item at least 16 + 2 * 1 + 2 = 20 pixels high.
constexpr int kImageLeft = 3;
constexpr int kImageTop = 1;
constexpr int kImageSize = 16;
// Room after a caption without a shortcut, and between a caption and its shortcut.
constexpr int kCaptionEndRoom = 6;
constexpr int kShortcutGap = 16;
// AlignText's right alignment leaves this much after the shortcut.
constexpr int kShortcutRightRoom = 3;

QColor qColor(TColor color)
{
    return ColorText::toQColor(color);
}

// Looks for a width on the item's action first and then on the menu widget, and returns the first
// positive one; zero, negative or non-numeric values count as unset. bPlain is read from the
// action alone and stays false when there is no action. A plain action that also carries a width
// still gets that width.
std::optional<int> fixedWidthOf(const QStyleOptionMenuItem *item, const QWidget *widget, bool &bPlain)
{
    bPlain = false;
    if (const QAction *action = StyledMenu::actionOf(item)) {
        bPlain = action->property(MenuStyle::kPlainWidthProperty).toBool();
        bool ok = false;
        const int width = action->property(MenuStyle::kItemWidthProperty).toInt(&ok);
        if (ok && width > 0)
            return width;
    }
    if (widget) {
        bool ok = false;
        const int width = widget->property(MenuStyle::kItemWidthProperty).toInt(&ok);
        if (ok && width > 0)
            return width;
    }
    return std::nullopt;
}

// The width an item needs to show its caption and shortcut whole, as drawControl
// places them.
int contentWidth(const QStyleOptionMenuItem *item)
{
    const QFontMetrics metrics(item->font);
    // A tab splits the item text into caption and shortcut; with no tab, the shortcut section is
    // empty.
    const QString caption = item->text.section(u'\t', 0, 0);
    const QString shortcut = item->text.section(u'\t', 1);
    // Measured with mnemonics processed, so an '&' marker adds no width, as in the drawn caption.
    // Worked: a 30-pixel caption with no shortcut needs 32 + 30 + 6 = 68; with a 40-pixel shortcut
    // it needs 32 + 30 + 16 + 40 + 3 = 121.
    const int width = kCaptionLeft + metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, caption).width();
    if (shortcut.isEmpty())
        return width + kCaptionEndRoom;
    return width + kShortcutGap + metrics.horizontalAdvance(shortcut) + kShortcutRightRoom;
}

} // namespace

MenuStyle::MenuStyle(QStyle *base)
    : QProxyStyle(base)
{
}

// Made on first use and parented to the application, which deletes it. QPointer becomes null if
// the style is deleted, so a later call makes a new one rather than returning a dangling pointer.
MenuStyle *MenuStyle::instance()
{
    static QPointer<MenuStyle> style;
    if (!style) {
        style = new MenuStyle;
        style->setParent(qApp);
    }
    return style;
}

// Recurses through the sub-menus of the menu's current actions. A sub-menu added afterwards gets
// the style only if apply is called again.
void MenuStyle::apply(QMenu *menu)
{
    if (!menu)
        return;
    menu->setStyle(instance());
    for (QAction *action : menu->actions())
        if (QMenu *sub = action->menu())
            apply(sub);
}

// Stored as a dynamic property that fixedWidthOf reads back each time an item is measured.
void MenuStyle::setItemWidth(QAction *action, int iWidth)
{
    action->setProperty(kItemWidthProperty, iWidth);
}

void MenuStyle::setItemWidth(QMenu *menu, int iWidth)
{
    menu->setProperty(kItemWidthProperty, iWidth);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    // Only real menu items are painted here. Other elements, options of another type and the empty
    // area below the items go to the base style.
    if (element != CE_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::EmptyArea) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }

    using namespace Colors;
    const QRect rect = item->rect;
    const bool bEnabled = item->state.testFlag(State_Enabled);
    const bool bSelected = item->state.testFlag(State_Selected);
    const QColor white = qColor(clWhite);
    const QColor grey(128, 128, 128);

    painter->save();
    // The light strip behind the images is painted on every item, selected or not, separators
    // included.
    painter->fillRect(QRect(rect.left(), rect.top(), kStripWidth, rect.height()),
                      qColor(ColorMath::CalcOpacity(clWhite, clSilver, 0.8)));

    QColor textColor = bEnabled ? qColor(clBlack) : grey;
    // Separators never get the framed highlight, and a selected disabled item falls through to the
    // plain white fill.
    if (bSelected && bEnabled && item->menuItemType != QStyleOptionMenuItem::Separator) {
        painter->setPen(qColor(ColorMath::Border(clNavy)));
        painter->setBrush(qColor(ColorMath::CalcOpacity(clWhite, clNavy, 0.9)));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    } else {
        // A selected disabled item shows no highlight: it looks as when not selected.
        painter->fillRect(QRect(rect.left() + kStripWidth, rect.top(), rect.width() - kStripWidth, rect.height()),
                          white);
    }

    if (!item->icon.isNull()) {
        // The pixmap is requested at the device's pixel ratio so it stays sharp on scaled screens,
        // and in disabled mode for greyed items.
        const QPixmap image = item->icon.pixmap(QSize(kImageSize, kImageSize), painter->device()->devicePixelRatioF(),
                                                bEnabled ? QIcon::Normal : QIcon::Disabled);
        painter->drawPixmap(rect.left() + kImageLeft, rect.top() + kImageTop, image);
    }

    // A separator draws its line through the item's vertical middle and returns before any text is
    // drawn, restoring the painter first.
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        const int middle = rect.top() + rect.height() / 2;
        painter->setPen(qColor(clSilver));
        painter->drawLine(rect.left() + kSeparatorLeft, middle, rect.right(), middle);
        painter->restore();
        return;
    }

    painter->setPen(textColor);
    painter->setFont(item->font);
    const QFontMetrics metrics(item->font);
    const QString caption = item->text.section(u'\t', 0, 0);
    // The caption rect runs to the item's right edge, and TextDontClip lets a caption overrun
    // rather than be cut.
    const QRect captionRect(rect.left() + kCaptionLeft, rect.top(), rect.width() - kCaptionLeft, rect.height());
    // The letter Alt reaches the item by is underlined as the platform shows it; "&&"
    // is an ampersand.
    const int mnemonic = proxy()->styleHint(SH_UnderlineShortcut, item, widget) ? Qt::TextShowMnemonic
                                                                                : Qt::TextHideMnemonic;
    painter->drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip | mnemonic,
                      caption);

    const QString shortcut = item->text.section(u'\t', 1);
    if (!shortcut.isEmpty()) {
        // The shortcut's place comes from AlignText. It is drawn from that rect's top-left moved
        // down by the ascent, because drawText with a point draws at the baseline.
        const QRect at = AlignText(metrics, 2, 0, rect, shortcut);
        painter->drawText(at.topLeft() + QPoint(0, metrics.ascent()), shortcut);
    }
    painter->restore();
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const
{
    // Starts from the base style's size so that padding follows the platform; items of other types
    // and separators return it unchanged.
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type != CT_MenuItem || !item)
        return result;
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return result;

    // Room for the image strip and the image itself.
    result.setHeight(qMax(result.height(), kImageSize + 2 * kImageTop + 2));
    bool bPlain = false;
    // Worked: an item measured at 100 with no width set becomes 116. With 150 set on its menu it
    // becomes 150, or contentWidth if that is larger, say 170.
    if (const std::optional<int> fixed = fixedWidthOf(item, widget, bPlain))
        result.setWidth(*fixed);
    else if (!bPlain)
        result.setWidth(result.width() + kExtraWidth);
    // A set width is the least an item gets: a longer caption, as a translation may
    // have, is never cut.
    result.setWidth(qMax(result.width(), contentWidth(item)));
    return result;
}

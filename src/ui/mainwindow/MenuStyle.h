#pragma once

// The flat look of the program's drop-down and popup menus: a light strip behind the
// images, a framed highlight, greyed disabled items, separators as a thin line, and
// the shortcut right-aligned. Menu-bar titles keep the platform's look, as the style
// is set on the menus only.

#include <QProxyStyle>

class QAction;
class QMenu;

class MenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // A width in pixels that replaces the measured width of menu items: set on a QMenu
    // for all of its items, or on a QAction of a StyledMenu for that item alone (the
    // action wins). An item whose caption and shortcut need more room gets it.
    static constexpr const char *kItemWidthProperty = "vexoMenuItemWidth";
    // Set to true on a QAction of a StyledMenu that keeps the platform's measured
    // width, without the extra room the other items get.
    static constexpr const char *kPlainWidthProperty = "vexoMenuPlainWidth";

    // Items are as wide as the platform measures them plus this, and never narrower
    // than their caption and shortcut.
    static constexpr int kExtraWidth = 16;

    explicit MenuStyle(QStyle *base = nullptr);

    // The one instance of the application (owned by it), set on the menu and on the
    // menus of its sub-menus.
    static MenuStyle *instance();
    static void apply(QMenu *menu);

    // The width of one action or of all items of a menu (kItemWidthProperty).
    static void setItemWidth(QAction *action, int iWidth);
    static void setItemWidth(QMenu *menu, int iWidth);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
};

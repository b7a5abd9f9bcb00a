#pragma once

// A drop-down or popup menu whose items' style options name their actions, so that a
// style can read settings kept on an action (such as a width of its own) without
// knowing the action by its caption, which follows the operator's language and need
// not be unique.

#include <QMenu>

class QStyleOption;

class StyledMenu : public QMenu
{
    Q_OBJECT

public:
    explicit StyledMenu(QWidget *parent = nullptr);

    // The action a menu item's style option was made for, or none when the option
    // comes from another menu or describes no item.
    static QAction *actionOf(const QStyleOption *option);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};

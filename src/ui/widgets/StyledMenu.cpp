#include "ui/widgets/StyledMenu.h"

#include "ui/platform/Mnemonics.h"

#include <QStyleOptionMenuItem>

StyledMenu::StyledMenu(QWidget *parent)
    : QMenu(parent)
{
    Mnemonics::keep(*this);
}

QAction *StyledMenu::actionOf(const QStyleOption *option)
{
    return option ? qobject_cast<QAction *>(option->styleObject) : nullptr;
}

void StyledMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    // The styled object of a menu item is its action; the options carry nothing else
    // that tells the items apart.
    if (option && action)
        option->styleObject = const_cast<QAction *>(action);
}

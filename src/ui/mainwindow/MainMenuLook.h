#pragma once

// The look of the main window's menus and of the database page's popups: the program's
// menu style, the widths their items keep and the picture of each item.
//
// Apart from the menus themselves, which only build and name their items.

struct TMainMenu;
class TDatabasePage;

namespace MainMenuLook {

void apply(TMainMenu &menu, TDatabasePage &page);

} // namespace MainMenuLook

#pragma once

// The letters Alt presses in a window or a menu. Captions from the message catalogue
// carry no '&', and translated captions may meet in one letter in one language only
// ("Filer" and "Funktioner"), so each window and menu gives its captions their letters
// once they are set. A letter written with a caption (in the source or its
// translation) wins over one given here; a caption without a letter gets one of its
// own, the starts of its words first, and where the letters are scarce they are
// matched to the captions so that as many as can have one. Texts that are stored or
// compared never pass here.

#include <QString>

class QMenu;
class QWidget;

namespace Mnemonics {

// The letter of a caption's mnemonic in lower case, or a null QChar when it has none.
// A doubled '&' is a plain ampersand.
QChar letterOf(const QString &sCaption);

// The caption without its mnemonic mark; a doubled '&' stays one ampersand.
QString plain(const QString &sCaption);

// Gives letters to the buttons, check boxes, group boxes and labels with a field of a
// window (and the titles of its menu bar, which Alt opens from the same keys), in the
// order they were made; controls of windows within it (dialogs it owns) are theirs.
// The letters are unique among the controls shown together: the pages of a stacked
// widget (or of tabs) show one at a time and each has the letters the controls around
// it leave. Group boxes side by side avoid each other's letters while any is left and
// then share them (four groups of "Above" and "Below"), never a letter of a control
// around them; the title of each leads into it.
void assign(QWidget &window);

// Gives the window's controls their letters now, and again whenever it is shown or
// takes a new language, as a window may set its captions then.
void keep(QWidget &window);

// Gives unique letters to a menu's items; its sub-menus are menus of their own.
void assign(QMenu &menu);

// Gives the menu's items their letters now and whenever an item is added or its
// caption changes, as the main window relabels its menus on a change of language.
void keep(QMenu &menu);

} // namespace Mnemonics

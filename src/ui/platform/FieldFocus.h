#pragma once

// Where the keyboard starts in a dialog, and what a screen reader calls its fields.
// A dialog opens on its first field so the operator can type at once; a field is
// read out by the label that describes it, not by the title of the group around it.

class QWidget;

namespace FieldFocus {

// The widgets a dialog's focus starts on: edit boxes, spin and date boxes, combo
// boxes, lists, trees and tables. Buttons and check boxes are not.
bool IsField(const QWidget &widget);

// Gives the focus to the window's first field in tab order that is enabled and shown
// with the window; a window without one keeps its focus. A hidden window takes it
// when it is shown.
void FocusFirstField(QWidget &window);

// Names each field of the window that has no accessible name after its label: the
// label whose buddy it is, else the label before it in its layout row (grid, form or
// row layout). Mnemonics and the trailing ".:" of a label are left out. A field named so
// before takes its label's current text, so the names follow the language.
void NameFields(QWidget &window);

} // namespace FieldFocus

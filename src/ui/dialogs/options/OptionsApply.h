#pragma once

// Writing the Options pages' controls back to the settings when the operator presses
// OK, checking the entries on the way. The entries are taken over step by step: a bad
// level or line width stops there with its message over the window, and what was
// taken before it stays taken. Apart from the dialog because this is the one place
// the dialog writes the settings (the file choosers aside, which remember their folder).

class QWidget;
class TranslatedTexts;
struct TFontRec;
struct TOptionsControls;
struct TSettings;

namespace OptionsApply {

// Takes every entry over into `settings`; false when an entry was refused (the
// operator was told which). `font` is the PDF font as edited, which no control holds.
// Messages go over `window`; `texts` words the colour rules' names.
bool apply(const TOptionsControls &controls, const TFontRec &font, TSettings &settings, QWidget &window,
           const TranslatedTexts &texts);

} // namespace OptionsApply

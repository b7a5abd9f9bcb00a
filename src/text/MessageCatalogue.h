#pragma once

// Every text the interface shows in English and Danish: the numbered main table,
// the dialog words, the characters session fields may not hold and the names of the
// instrument's configuration codes.
//
// The language index is 0 for English and 1 for Danish; any other index reads as
// English, so a damaged language setting can never leave the interface without texts.

#include <QString>
#include <QStringList>

namespace Catalogue {

inline constexpr int kRowCount = 199;
inline constexpr int kEnglish = 0;
inline constexpr int kDanish = 1;

// The company that row ExceptionRaised asks the operator to contact.
inline constexpr char16_t kCompanyName[] = u"Orvane Ltd.";

// Numbered as the dialog words are known throughout the program.
enum class DialogWordId : int {
    LanguageName = 0, // the language's own name: index 0 "English", index 1 "Dansk"
    OK = 1,
    Cancel = 2,
    Yes = 3,
    No = 4,
    Reset = 5,
    Information = 6,
    Warning = 7,
    Error = 8,
};

// The text of one main-table row. Placeholders "%s" and "%d" are left in place.
// A row outside 0 to kRowCount - 1 gives an empty text; so do the unused rows 7 and 42.
QString Text(int row, int iLNG);

// The text of a row with its placeholders ("%s", "%d") replaced in order by the
// given texts, in one pass: a replacement that itself holds "%s" stays as it is.
// Placeholders without a text are left in place; surplus texts are ignored.
QString Format(int row, int iLNG, const QStringList &args);

// A button word, message-box caption or language name. The Options dialog lists the
// languages as DialogWord(LanguageName, kEnglish), DialogWord(LanguageName, kDanish)
// whatever the current language.
QString DialogWord(DialogWordId word, int iLNG);

// Characters that may not be typed into session texts: the database stores them
// inside double-quoted SQL literals.
const QStringList &IllegalCharacters();

// Names of the configuration codes, the same in both languages; look them up with
// GetStrArray, whose fall-back is each table's last entry, "Unknown". Files give them
// as they are; the window and the Danish documents show the worded ones in the
// language through core/ValueWords.
const QStringList &PeakModeNames();      // iPeakMode
const QStringList &CaptureModeNames();   // iCapture
const QStringList &ScaleModeNames();     // iScaleMode
const QStringList &ReferenceNames();     // iReference
const QStringList &FilterNames();        // iFilter
const QStringList &GateModeNames();      // iGateMode
const QStringList &SlidingWindowNames(); // iSlidingWindow

} // namespace Catalogue

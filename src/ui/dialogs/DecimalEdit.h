#pragma once

// A decimal number typed into an edit ("," taken as "."; DecimalInput has the rule).

class QLineEdit;
class QString;
class QWidget;

namespace DecimalEdit {

// On failure shows sError as an error over `parent`, in the language, and leaves the
// edit and fOut alone; on success the edit shows the text with "." and fOut holds the
// number.
bool Read(QWidget *parent, QLineEdit &edit, const QString &sError, int iLNG, double &fOut);

} // namespace DecimalEdit

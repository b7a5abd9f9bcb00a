#pragma once

// The dates the window shows (the session list, the date pickers) in the interface
// language. Numbers and the time of day keep the forms they have always had, whatever
// the language; files and reports keep their own date forms.

#include <QDate>
#include <QLocale>
#include <QString>

namespace LanguageLocale {

// Danish (Denmark) for Danish. For English the computer's own locale when that is an
// English one (or the plain C locale), else British English: an English interface does
// not show German month names.
QLocale forLanguage(int iLNG);

// The form of a date: for English the locale's short form, as it has always been
// ("1 Dec 2026" in the C locale); for Danish the day, the month's name and the year
// ("1. dec. 2026").
QString dateFormat(int iLNG);

QString dateText(const QDate &date, int iLNG);

} // namespace LanguageLocale

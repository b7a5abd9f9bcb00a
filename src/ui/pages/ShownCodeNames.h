#pragma once

// The loudness configuration as the window shows it: the worded names of the
// configuration codes ("3 Seconds", "Manual Start", "Unknown" ...) in the interface
// language, in the same words the Danish documents print (core/ValueWords). Files keep
// the catalogue's English names.

#include <QString>
#include <QStringList>

namespace ShownCodeNames {

// A configuration value as shown: a code name in the language; any other value (a
// level with its unit, a scale name) as it is. Of an instrument description ("Unknown|"
// when none was stored) only the type, its first part, is looked up.
QString text(const QString &sValue, int iLNG);
QStringList texts(QStringList values, int iLNG);

} // namespace ShownCodeNames

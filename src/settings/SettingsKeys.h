#pragma once

// The plain keys of the settings file in one table: section, key, the field of TSettings
// it feeds and the form its value is written in. ReadIni and WriteIni walk this table,
// and an editor of the settings binds its controls to the same entries, so a key is
// named once. Keys with rules of their own (window geometry, the lists of local
// databases, report lines and network instruments, and the selected instrument's
// password, which may be kept in the secret store) are not plain keys and are not here.
//
// The default of a key is the value its field has in a TSettings as constructed: the
// record initialisers are the one place that states each default.

#include "settings/SettingsFile.h"

#include <QString>
#include <span>
#include <variant>

// How a value is written in the file (each form has its field type):
// Integer qint32, Boolean bool, Real double, Text and Credential QString (a credential
// is stored enciphered), ColorText and ColorNumber TColor (a colour name or "$"
// hexadecimal text, or the plain integer of the colour value).
enum class TSettingsValueForm { Integer, Boolean, Real, Text, Credential, ColorText, ColorNumber };

using TSettingsValue = std::variant<qint32, bool, double, QString, TColor>;

struct TSettingsKey
{
    const char *sSection;
    const char *sKey;
    TSettingsValueForm form;
    TSettingsValue (*get)(const TSettings &settings);
    // The value must hold the form's type.
    void (*set)(TSettings &settings, const TSettingsValue &value);

    TSettingsValue defaultValue() const;
};

// In reading order: a colour text that is no colour stops the reading at its key, and
// what was read before it stays set.
std::span<const TSettingsKey> SettingsKeyTable();

// The entry of a key (sections and keys without regard to letter case), or null.
const TSettingsKey *FindSettingsKey(const QString &section, const QString &key);

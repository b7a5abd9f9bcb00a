#pragma once

// A classic INI text file held in memory: sections and keys compared without regard
// to letter case, values read in the settings file's forms. Writing changes only the
// keys written; everything else the file held (other keys, sections, comments) is
// saved back as it was. A value enclosed in double quotes reads without them.

#include "settings/OptionRecords.h"

#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class IniDocument
{
public:
    enum class LoadResult { Loaded, Missing, Unreadable };

    IniDocument();
    ~IniDocument();
    IniDocument(const IniDocument &) = delete;
    IniDocument &operator=(const IniDocument &) = delete;

    // A missing file gives an empty document.
    LoadResult load(const QString &path);
    // Replaces the file as a whole, so a failed write leaves the old file intact. The
    // file gets these permissions whatever the one it replaces had, before the text is
    // written into it.
    bool save(const QString &path, QFileDevice::Permissions permissions) const;

    // Section names as the file spells them, in file order.
    QStringList sectionNames() const;
    // The values of a section's keys, in file order.
    QStringList sectionValues(const QString &section) const;

    // Missing keys and values that do not parse give the default.
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    qint32 readInteger(const QString &section, const QString &key, qint32 defaultValue) const;
    // An integer; anything but 0 is true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    double readReal(const QString &section, const QString &key, double defaultValue) const;
    // A colour text of the key, or the default text when the key is missing; no value
    // when the text is no colour.
    std::optional<TColor> readColorText(const QString &section, const QString &key, const QString &defaultText) const;

    // Line breaks in the value become spaces: a value is one line of the file. A value
    // with blanks or tabs at either end is written in double quotes, so it reads back
    // exactly.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, qint32 value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeReal(const QString &section, const QString &key, double value);
    void writeColorText(const QString &section, const QString &key, TColor value);
    // Colours as plain integers of their value.
    void writeColorNumber(const QString &section, const QString &key, TColor value);

    void eraseSection(const QString &section);
    // Deletes one key; the section stays, even when it is left empty.
    void deleteKey(const QString &section, const QString &key);
    // Deletes the keys but keeps the section where it stands.
    void clearSection(const QString &section);
    // Gives the section exactly this spelling, keeping its keys, when the file holds
    // it in another letter case.
    void renameSectionSpelling(const QString &section);

private:
    std::optional<QString> value(const QString &section, const QString &key) const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

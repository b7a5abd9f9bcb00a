/*
 * Wraps a SimpleIni document so settings code can read and write UTF-8 text values as QStrings.
 * load empties the in-memory document and parses the whole file, and nothing reaches the disk
 * again until save writes the full text through QSaveFile. All reads go through value, which
 * strips one enclosing pair of double quotes; the typed readers then parse that text and fall back
 * to the caller's default. All writes go through writeString, which flattens line breaks and adds
 * quotes wherever the loader would otherwise trim blanks. Name lists are sorted by the library's
 * load-order key, so they come back in file order.
 */
#include "settings/IniDocument.h"

#include "settings/ColorText.h"
#include "text/IntegerText.h"
#include "text/NumberText.h"

#include <QFile>
#include <QSaveFile>
#include <string>

// Bytes in, bytes out: the values are UTF-8 and Qt converts them. The packaged header
// keeps its template bodies behind SI_IMPLEMENTATION; this is the one file that uses it.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

// The constructor flags make the parser treat the data as UTF-8 and read no multi-line values.
// This is why writeString has to turn line breaks into spaces.
struct IniDocument::Impl
{
    // Not multi-key: a repeated key holds its last value, and writing replaces it.
    CSimpleIniA ini{true, false, false};
};

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// NUL becomes a space as well, because SetValue takes a C string and a NUL would cut the stored
// value short.
QString oneLine(QString text)
{
    for (QChar &ch : text) {
        if (ch == u'\r' || ch == u'\n' || ch == QChar(0))
            ch = u' ';
    }
    return text;
}

bool isEnclosedInQuotes(const QString &text)
{
    // At least two characters are needed, so a lone `"` does not count as an enclosing pair.
    return text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
}

// The loader trims the blanks around a value, so a value that begins or ends with one
// is written in double quotes, and so is a value that is itself enclosed in them (it
// would otherwise lose its own pair when read).
QString quotedWhereNeeded(const QString &text)
{
    // An empty value is written bare: there are no blanks for the loader to trim.
    if (text.isEmpty())
        return text;
    // For example, ` x` is written as `" x"`, and `"a"` is written as `""a""`, which unquoted
    // reads back as `"a"`.
    if (text.front().isSpace() || text.back().isSpace() || isEnclosedInQuotes(text))
        return u'"' + text + u'"';
    return text;
}

// One enclosing pair of double quotes is the file's quoting, not part of the value;
// files written before values were quoted hold none and read as they always did.
QString unquoted(const QString &stored)
{
    // Only one pair is removed: `""a""` reads as `"a"`, and `"a b "` reads as `a b ` with its
    // trailing blank kept.
    return isEnclosedInQuotes(stored) ? stored.mid(1, stored.size() - 2) : stored;
}

// The list is taken by value because sort reorders it. Each name is copied out of the library's
// storage, so it stays valid after that entry is deleted.
QStringList namesInFileOrder(CSimpleIniA::TNamesDepend names)
{
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    result.reserve(qsizetype(names.size()));
    for (const CSimpleIniA::Entry &entry : names)
        result.append(QString::fromUtf8(entry.pItem));
    return result;
}

} // namespace

IniDocument::IniDocument()
    : d(std::make_unique<Impl>())
{
    // Keys are written as `key=value`, with no spaces around the equals sign.
    d->ini.SetSpaces(false);
}

IniDocument::~IniDocument() = default;

IniDocument::LoadResult IniDocument::load(const QString &path)
{
    // The document is reset before any check, so a missing or unreadable file leaves it empty
    // rather than holding the previous file's keys.
    d->ini.Reset();
    QFile file(path);
    if (!file.exists())
        return LoadResult::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadResult::Unreadable;
    // A negative result is a library error code. Parsing happens only after the whole file has
    // been read into memory.
    if (d->ini.LoadData(bytes.constData(), size_t(bytes.size())) < 0)
        return LoadResult::Unreadable;
    return LoadResult::Loaded;
}

bool IniDocument::save(const QString &path, QFileDevice::Permissions permissions) const
{
    std::string text;
    // The text is built in memory first, so a failure here touches no file at all.
    if (d->ini.Save(text) < 0)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A file system without modes still takes the text.
    file.setPermissions(permissions);
    // A short write returns before commit, and an uncommitted QSaveFile is discarded, so the old
    // file is left as it was.
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        return false;
    return file.commit();
}

QStringList IniDocument::sectionNames() const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllSections(names);
    return namesInFileOrder(names);
}

QStringList IniDocument::sectionValues(const QString &section) const
{
    const QByteArray sectionName = utf8(section);
    CSimpleIniA::TNamesDepend keys;
    // A missing section gives an empty list, and so does a section that has no keys.
    if (!d->ini.GetAllKeys(sectionName.constData(), keys))
        return {};
    QStringList values;
    // Each value is looked up again through value so that its quotes are stripped. Without
    // multi-key support, each key holds exactly one value.
    for (const QString &key : namesInFileOrder(keys))
        values.append(value(section, key).value_or(QString()));
    return values;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const QByteArray sectionName = utf8(section);
    const QByteArray keyName = utf8(key);
    // Passing a null default is what tells a missing key (null) apart from a key that is present
    // but empty.
    const char *text = d->ini.GetValue(sectionName.constData(), keyName.constData(), nullptr);
    if (!text)
        return std::nullopt;
    return unquoted(QString::fromUtf8(text));
}

QString IniDocument::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

qint32 IniDocument::readInteger(const QString &section, const QString &key, qint32 defaultValue) const
{
    const auto text = value(section, key);
    if (!text)
        return defaultValue;
    // Present text that does not parse gives the default too: `abc` falls back, while `12` gives
    // 12.
    return IntegerText::parse(*text).value_or(defaultValue);
}

bool IniDocument::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // The default goes in as 1 or 0, so a missing or unparsable value gives the default back. `2`
    // reads as true and `0` as false.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniDocument::readReal(const QString &section, const QString &key, double defaultValue) const
{
    const auto text = value(section, key);
    if (!text)
        return defaultValue;
    return NumberText::parseReal(*text).value_or(defaultValue);
}

std::optional<TColor> IniDocument::readColorText(const QString &section, const QString &key,
                                                 const QString &defaultText) const
{
    return ColorText::fromText(readString(section, key, defaultText));
}

void IniDocument::writeString(const QString &section, const QString &key, const QString &value)
{
    const QByteArray sectionName = utf8(section);
    const QByteArray keyName = utf8(key);
    // Line breaks are flattened before quoting, so the quoting test sees the final text: `a\n`
    // becomes `a `, which then gets quoted as `"a "`.
    const QByteArray text = utf8(quotedWhereNeeded(oneLine(value)));
    d->ini.SetValue(sectionName.constData(), keyName.constData(), text.constData());
}

void IniDocument::writeInteger(const QString &section, const QString &key, qint32 value)
{
    writeString(section, key, QString::number(value));
}

void IniDocument::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniDocument::writeReal(const QString &section, const QString &key, double value)
{
    writeString(section, key, NumberText::general(value));
}

void IniDocument::writeColorText(const QString &section, const QString &key, TColor value)
{
    writeString(section, key, ColorText::toText(value));
}

void IniDocument::writeColorNumber(const QString &section, const QString &key, TColor value)
{
    // The value is cast to a signed integer, so a system colour with a high byte of 0xFF is
    // written as a negative number: 0xFF000005 is stored as -16777211.
    writeInteger(section, key, qint32(value.value));
}

void IniDocument::eraseSection(const QString &section)
{
    const QByteArray sectionName = utf8(section);
    // A null key removes the whole section together with every key in it.
    d->ini.Delete(sectionName.constData(), nullptr);
}

void IniDocument::deleteKey(const QString &section, const QString &key)
{
    const QByteArray sectionName = utf8(section);
    const QByteArray keyName = utf8(key);
    // The false flag keeps the section in place even when its last key is removed.
    d->ini.Delete(sectionName.constData(), keyName.constData(), false);
}

void IniDocument::clearSection(const QString &section)
{
    const QByteArray sectionName = utf8(section);
    CSimpleIniA::TNamesDepend keys;
    if (!d->ini.GetAllKeys(sectionName.constData(), keys))
        return;
    // Copy the names first: deleting a key frees its name.
    for (const QString &key : namesInFileOrder(keys)) {
        const QByteArray keyName = utf8(key);
        // Each key is deleted with the same keep-the-section flag, so the section remains where it
        // stands, now empty.
        d->ini.Delete(sectionName.constData(), keyName.constData(), false);
    }
}

void IniDocument::renameSectionSpelling(const QString &section)
{
    QString stored;
    for (const QString &name : sectionNames()) {
        // Names are compared without regard to letter case, just as the document compares them, so
        // this finds the section however it is spelled.
        if (name.compare(section, Qt::CaseInsensitive) == 0)
            stored = name;
    }
    // Nothing is done when the section is absent or already spelled exactly this way.
    if (stored.isEmpty() || stored == section)
        return;

    const QByteArray storedName = utf8(stored);
    CSimpleIniA::TNamesDepend keys;
    d->ini.GetAllKeys(storedName.constData(), keys);
    const QStringList keyNames = namesInFileOrder(keys);
    // Keys and values are both collected in file order before the erase, so index i pairs each key
    // with its own value.
    const QStringList values = sectionValues(stored);
    eraseSection(stored);

    const QByteArray sectionName = utf8(section);
    // A null key and a null value create the section by itself, so it exists under the new
    // spelling even when it had no keys.
    d->ini.SetValue(sectionName.constData(), nullptr, nullptr);
    // Going through writeString re-quotes any value that value had unquoted, so each value reads
    // back the same as before.
    for (qsizetype i = 0; i < keyNames.size(); ++i)
        writeString(section, keyNames[i], values[i]);
}

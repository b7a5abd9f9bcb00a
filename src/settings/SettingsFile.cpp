#include "settings/SettingsFile.h"

#include "core/CredentialCipher.h"
#include "core/FileAccess.h"
#include "settings/ColorText.h"
#include "settings/IniDocument.h"
#include "settings/SettingsKeys.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

const QString kInstrumentPrefix = QStringLiteral("Instrument_");
const QString kProfilePrefix = QStringLiteral("LoudnessProfile_");
const QString kCurrentNetwork = QStringLiteral("CurrentNetwork");
const QString kPassword = QStringLiteral("Password");
const QString kPasswordRef = QStringLiteral("PasswordRef");
const QString kNoTimecode = QStringLiteral("00:00:00:00");
const QString kDatabaseServer = QStringLiteral("DatabaseServer");
const QString kUrl = QStringLiteral("URL");
const QString kInUse = QStringLiteral("InUse");

// Report lines are limited when read, as they always were.
constexpr qsizetype kMaxUserTextLine = 255;

QString readCredential(const IniDocument &ini, const QString &section, const QString &key,
                       const TSettings::LogSink &log)
{
    const QString stored = ini.readString(section, key, QString());
    const TDecryptedCredential decrypted = DecryptCredential(stored);
    if (decrypted.bFormatError && log)
        log(LogLevel::Warning, QStringLiteral("Decrypt Error: ") + stored);
    return decrypted.sCredential;
}

// A password the secret store keeps is read as its reference (StoredPasswords looks
// it up); one kept in the file is deciphered. Files hold one or the other.
void readPassword(const IniDocument &ini, const QString &section, TInstrumentInfo &record,
                  const TSettings::LogSink &log)
{
    record.sPasswordRef = ini.readString(section, kPasswordRef, QString());
    record.sPassword = record.sPasswordRef.isEmpty() ? readCredential(ini, section, kPassword, log) : QString();
}

void writePassword(IniDocument &ini, const QString &section, const TInstrumentInfo &record, CredentialCipher &cipher)
{
    if (record.sPasswordRef.isEmpty()) {
        ini.deleteKey(section, kPasswordRef);
        ini.writeString(section, kPassword, cipher.EncryptCredential(record.sPassword));
    } else {
        ini.deleteKey(section, kPassword);
        ini.writeString(section, kPasswordRef, record.sPasswordRef);
    }
}

TWindowGeometry readGeometry(const IniDocument &ini, const QString &section)
{
    const TWindowGeometry defaults;
    TWindowGeometry geometry;
    geometry.iLeft = ini.readInteger(section, QStringLiteral("X"), defaults.iLeft);
    geometry.iTop = ini.readInteger(section, QStringLiteral("Y"), defaults.iTop);
    geometry.iWidth = ini.readInteger(section, QStringLiteral("Width"), defaults.iWidth);
    geometry.iHeight = ini.readInteger(section, QStringLiteral("Height"), defaults.iHeight);
    geometry.bMaximized = ini.readBool(section, QStringLiteral("Maximized"), defaults.bMaximized);
    return geometry;
}

// A maximised window keeps the place and size it had before, for when it is restored.
void writeGeometry(IniDocument &ini, const QString &section, const TWindowGeometry &geometry)
{
    if (geometry.bMaximized) {
        ini.writeBool(section, QStringLiteral("Maximized"), true);
        return;
    }
    ini.writeInteger(section, QStringLiteral("X"), geometry.iLeft);
    ini.writeInteger(section, QStringLiteral("Y"), geometry.iTop);
    ini.writeInteger(section, QStringLiteral("Width"), geometry.iWidth);
    ini.writeInteger(section, QStringLiteral("Height"), geometry.iHeight);
    ini.writeBool(section, QStringLiteral("Maximized"), false);
}

// False when a colour text is no colour.
bool readKey(const IniDocument &ini, const TSettingsKey &entry, TSettings &settings, const TSettings::LogSink &log)
{
    const QString section = QLatin1String(entry.sSection);
    const QString key = QLatin1String(entry.sKey);
    const TSettingsValue fallback = entry.defaultValue();
    switch (entry.form) {
    case TSettingsValueForm::Integer:
        entry.set(settings, ini.readInteger(section, key, std::get<qint32>(fallback)));
        return true;
    case TSettingsValueForm::Boolean:
        entry.set(settings, ini.readBool(section, key, std::get<bool>(fallback)));
        return true;
    case TSettingsValueForm::Real:
        entry.set(settings, ini.readReal(section, key, std::get<double>(fallback)));
        return true;
    case TSettingsValueForm::Text:
        entry.set(settings, ini.readString(section, key, std::get<QString>(fallback)));
        return true;
    case TSettingsValueForm::Credential:
        entry.set(settings, readCredential(ini, section, key, log));
        return true;
    case TSettingsValueForm::ColorText: {
        const auto color = ini.readColorText(section, key, ColorText::toText(std::get<TColor>(fallback)));
        if (!color)
            return false;
        entry.set(settings, *color);
        return true;
    }
    case TSettingsValueForm::ColorNumber: {
        const qint32 number = ini.readInteger(section, key, qint32(std::get<TColor>(fallback).value));
        entry.set(settings, TColor(quint32(number)));
        return true;
    }
    }
    return true;
}

void writeKey(IniDocument &ini, const TSettingsKey &entry, const TSettings &settings, CredentialCipher &cipher)
{
    const QString section = QLatin1String(entry.sSection);
    const QString key = QLatin1String(entry.sKey);
    const TSettingsValue value = entry.get(settings);
    switch (entry.form) {
    case TSettingsValueForm::Integer:
        ini.writeInteger(section, key, std::get<qint32>(value));
        break;
    case TSettingsValueForm::Boolean:
        ini.writeBool(section, key, std::get<bool>(value));
        break;
    case TSettingsValueForm::Real:
        ini.writeReal(section, key, std::get<double>(value));
        break;
    case TSettingsValueForm::Text:
        ini.writeString(section, key, std::get<QString>(value));
        break;
    case TSettingsValueForm::Credential:
        ini.writeString(section, key, cipher.EncryptCredential(std::get<QString>(value)));
        break;
    case TSettingsValueForm::ColorText:
        ini.writeColorText(section, key, std::get<TColor>(value));
        break;
    case TSettingsValueForm::ColorNumber:
        ini.writeColorNumber(section, key, std::get<TColor>(value));
        break;
    }
}

// An optional limit is stored only when the profile holds it.
std::optional<double> readOptionalReal(const IniDocument &ini, const QString &section, const QString &key)
{
    if (ini.readString(section, key, QString()).isEmpty())
        return std::nullopt;
    const double value = ini.readReal(section, key, qQNaN());
    return qIsNaN(value) ? std::nullopt : std::optional<double>(value);
}

LoudnessProfile readProfile(const IniDocument &ini, const QString &section)
{
    LoudnessProfile profile;
    profile.sId = ini.readString(section, QStringLiteral("Id"), QString());
    profile.sName = ini.readString(section, QStringLiteral("Name"), QString());
    profile.sVersion = ini.readString(section, QStringLiteral("Version"), QString());
    profile.fTargetLoudness = ini.readReal(section, QStringLiteral("TargetLoudness"), profile.fTargetLoudness);
    profile.fDeviationBelow = ini.readReal(section, QStringLiteral("DeviationBelow"), profile.fDeviationBelow);
    profile.fDeviationAbove = ini.readReal(section, QStringLiteral("DeviationAbove"), profile.fDeviationAbove);
    profile.fMaxTruePeak = readOptionalReal(ini, section, QStringLiteral("MaxTruePeak"));
    profile.fMaxShortTermLoudness = readOptionalReal(ini, section, QStringLiteral("MaxShortTerm"));
    // Files from before advisory limits have no such keys: their limits are required.
    profile.bTruePeakAdvisory = ini.readBool(section, QStringLiteral("MaxTruePeakAdvisory"), false);
    profile.bShortTermAdvisory = ini.readBool(section, QStringLiteral("MaxShortTermAdvisory"), false);
    const qint32 iMaxGap = ini.readInteger(section, QStringLiteral("MaxGapSeconds"), -1);
    if (iMaxGap >= 0)
        profile.iMaxGapSeconds = iMaxGap;
    profile.sSource = ini.readString(section, QStringLiteral("Source"), QString());
    return profile;
}

void writeProfile(IniDocument &ini, const QString &section, const LoudnessProfile &profile)
{
    ini.writeString(section, QStringLiteral("Id"), profile.sId);
    ini.writeString(section, QStringLiteral("Name"), profile.sName);
    ini.writeString(section, QStringLiteral("Version"), profile.sVersion);
    ini.writeReal(section, QStringLiteral("TargetLoudness"), profile.fTargetLoudness);
    ini.writeReal(section, QStringLiteral("DeviationBelow"), profile.fDeviationBelow);
    ini.writeReal(section, QStringLiteral("DeviationAbove"), profile.fDeviationAbove);
    if (profile.fMaxTruePeak)
        ini.writeReal(section, QStringLiteral("MaxTruePeak"), *profile.fMaxTruePeak);
    if (profile.fMaxShortTermLoudness)
        ini.writeReal(section, QStringLiteral("MaxShortTerm"), *profile.fMaxShortTermLoudness);
    if (profile.bTruePeakAdvisory)
        ini.writeBool(section, QStringLiteral("MaxTruePeakAdvisory"), true);
    if (profile.bShortTermAdvisory)
        ini.writeBool(section, QStringLiteral("MaxShortTermAdvisory"), true);
    if (profile.iMaxGapSeconds)
        ini.writeInteger(section, QStringLiteral("MaxGapSeconds"), *profile.iMaxGapSeconds);
    ini.writeString(section, QStringLiteral("Source"), profile.sSource);
}

} // namespace

namespace SettingsLocation {

QString dataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/Orvane/VexoLogging");
    FileAccess::makeOwnerOnlyFolder(folder);
    return folder;
}

QString settingsFile()
{
    return dataFolder() + QStringLiteral("/VexoLogging.INI");
}

} // namespace SettingsLocation

QStringList TSettings::DefaultUserText()
{
    return {
        QStringLiteral("Orvane Audio Measurement"),
        QStringLiteral("Sample Street 0"),
        QStringLiteral("DK-0000 Nowhere"),
        QString(),
        QStringLiteral("Phone: +45 00 00 00 00"),
        QStringLiteral("Web: www.orvane.example"),
        QString(),
        QString(),
        QString(),
        QString(),
        QStringLiteral("Orvane - loudness you can prove."),
    };
}

bool TSettings::ReadIni(const QString &sINI, int iMonitorCount, const LogSink &log)
{
    IniDocument ini;
    if (ini.load(sINI) == IniDocument::LoadResult::Unreadable)
        return false;

    // The parts that cannot fail come first, so a colour text that fails the plain keys
    // leaves them read, as it leaves every key before it.
    {
        const QString section = QStringLiteral("Window");
        rWindow = readGeometry(ini, section);
        const int writtenMonitors = ini.readInteger(section, QStringLiteral("MonitorCount"), 0);
        // Another desk: the old place may lie on a monitor that is not there.
        if (writtenMonitors > 0 && writtenMonitors != iMonitorCount) {
            const bool maximized = rWindow.bMaximized;
            rWindow = TWindowGeometry();
            rWindow.bMaximized = maximized;
        }
        iActivePage = ini.readInteger(section, QStringLiteral("ActivePage"), 0);
    }

    rChartWindow = readGeometry(ini, QStringLiteral("ChartWindow"));

    slLocalDB = ini.sectionValues(QStringLiteral("LocalDB"));
    slLocalDB.sort(Qt::CaseInsensitive);

    // The number in a section name only keeps the names apart; the file's order counts.
    for (const QString &section : ini.sectionNames()) {
        if (!section.startsWith(kInstrumentPrefix, Qt::CaseSensitive))
            continue;
        TInstrumentInfo instrument;
        instrument.sInstrumentName = ini.readString(section, QStringLiteral("InstName"), QString());
        instrument.sHostName = ini.readString(section, QStringLiteral("HostName"), QString());
        instrument.sUserName = readCredential(ini, section, QStringLiteral("UserName"), log);
        readPassword(ini, section, instrument, log);
        instrument.iPort = ini.readInteger(section, QStringLiteral("Port"), 23);
        instrument.bNetFinderName = ini.readBool(section, QStringLiteral("NetFinderName"), true);
        instrument.iSerialNo = ini.readInteger(section, QStringLiteral("SerialNumber"), 0);
        instrument.bValid = !instrument.sHostName.isEmpty();
        aNetworkInstruments.append(instrument);
    }

    readPassword(ini, kCurrentNetwork, rActiveNetworkCFG, log);

    sDatabaseServer = ini.readString(kDatabaseServer, kUrl, QString());
    sDatabaseServerPassword = readCredential(ini, kDatabaseServer, kPassword, log);
    bDatabaseServerInUse = !sDatabaseServer.isEmpty() && ini.readBool(kDatabaseServer, kInUse, false);

    // As the instruments: the section numbers keep the names apart, the file's order
    // counts. Unlike them the list is replaced, so a second reading adds no copies.
    aLoudnessProfiles.clear();
    for (const QString &section : ini.sectionNames()) {
        if (!section.startsWith(kProfilePrefix, Qt::CaseSensitive))
            continue;
        LoudnessProfile profile = readProfile(ini, section);
        // Without an id nothing could name it, neither the window nor a script.
        if (!profile.sId.isEmpty())
            aLoudnessProfiles.append(profile);
    }

    rPDFOptions.slUserText = ini.sectionValues(QStringLiteral("PDFUserText"));
    if (rPDFOptions.slUserText.isEmpty())
        rPDFOptions.slUserText = DefaultUserText();
    for (QString &line : rPDFOptions.slUserText)
        line.truncate(kMaxUserTextLine);

    bool complete = true;
    for (const TSettingsKey &entry : SettingsKeyTable()) {
        if (!readKey(ini, entry, *this, log)) {
            complete = false;
            break;
        }
    }

    // The rules below hold whatever was read.
    if (iLNG < 0 || iLNG > 1)
        iLNG = 0;
    rActiveNetworkCFG.iLoggingStatus = lsDisconnected;
    // Timecode control cannot be on while the feature is not offered.
    TCCtrl.Enabled = TCCtrl.Enabled && TCCtrl.OptionEnabled;
    TCCtrl.TCPaused = kNoTimecode;
    // Only the peak and integrated series are limited; the short-term width is taken
    // as stored.
    if (rChartOptions.iPeakLineWidth < 1 || rChartOptions.iPeakLineWidth > 9)
        rChartOptions.iPeakLineWidth = 1;
    if (rChartOptions.iIntLineWidth < 1 || rChartOptions.iIntLineWidth > 9)
        rChartOptions.iIntLineWidth = 1;

    return complete;
}

bool TSettings::WriteIni(const QString &sINI, int iMonitorCount, int iSelectedPage) const
{
    IniDocument ini;
    // Writing over a file that could not be read would lose what it holds.
    if (ini.load(sINI) == IniDocument::LoadResult::Unreadable)
        return false;
    CredentialCipher cipher(QDateTime::currentDateTime());

    {
        const QString section = QStringLiteral("Window");
        ini.writeInteger(section, QStringLiteral("MonitorCount"), iMonitorCount);
        writeGeometry(ini, section, rWindow);
        // A chart tab is no page to come back to: the stored page stays.
        if (iSelectedPage == 0 || iSelectedPage == 1)
            ini.writeInteger(section, QStringLiteral("ActivePage"), iSelectedPage);
    }
    writeGeometry(ini, QStringLiteral("ChartWindow"), rChartWindow);

    {
        const QString section = QStringLiteral("LocalDB");
        ini.clearSection(section);
        for (qsizetype i = 0; i < slLocalDB.size(); ++i)
            ini.writeString(section, QString::number(i), slLocalDB[i]);
    }

    for (const QString &section : ini.sectionNames()) {
        if (section.startsWith(kInstrumentPrefix, Qt::CaseSensitive)
            || section.startsWith(kProfilePrefix, Qt::CaseSensitive))
            ini.eraseSection(section);
    }
    for (qsizetype i = 0; i < aLoudnessProfiles.size(); ++i) {
        const QString section = kProfilePrefix + QString::number(i);
        // As for the instruments: a hand-made spelling would hide the keys from the reader.
        ini.renameSectionSpelling(section);
        writeProfile(ini, section, aLoudnessProfiles[i]);
    }

    for (const TSettingsKey &entry : SettingsKeyTable())
        writeKey(ini, entry, *this, cipher);
    writePassword(ini, kCurrentNetwork, rActiveNetworkCFG, cipher);

    // Removed entries are left out; the section numbers keep the list positions.
    for (qsizetype i = 0; i < aNetworkInstruments.size(); ++i) {
        const TInstrumentInfo &instrument = aNetworkInstruments[i];
        if (!instrument.bValid)
            continue;
        const QString section = kInstrumentPrefix + QString::number(i);
        // A hand-made section of the same name in other letters would take the keys
        // under a name the reader skips, and the instrument would be lost.
        ini.renameSectionSpelling(section);
        ini.writeString(section, QStringLiteral("InstName"), instrument.sInstrumentName);
        ini.writeString(section, QStringLiteral("HostName"), instrument.sHostName);
        ini.writeString(section, QStringLiteral("UserName"), cipher.EncryptCredential(instrument.sUserName));
        writePassword(ini, section, instrument, cipher);
        ini.writeInteger(section, QStringLiteral("Port"), instrument.iPort);
        ini.writeBool(section, QStringLiteral("NetFinderName"), instrument.bNetFinderName);
        ini.writeInteger(section, QStringLiteral("SerialNumber"), instrument.iSerialNo);
    }

    // A station without a server keeps its file as it always was.
    ini.eraseSection(kDatabaseServer);
    if (!sDatabaseServer.isEmpty()) {
        ini.writeString(kDatabaseServer, kUrl, sDatabaseServer);
        ini.writeString(kDatabaseServer, kPassword, cipher.EncryptCredential(sDatabaseServerPassword));
        if (bDatabaseServerInUse)
            ini.writeBool(kDatabaseServer, kInUse, true);
    }

    {
        const QString section = QStringLiteral("PDFUserText");
        ini.eraseSection(section);
        for (qsizetype i = 0; i < rPDFOptions.slUserText.size(); ++i)
            ini.writeString(section, QString::number(i), rPDFOptions.slUserText[i]);
    }

    return ini.save(sINI, FileAccess::kOwnerOnly);
}

bool TSettings::RecoverFromFailedRead(const QString &sINI, int iMonitorCount, const LogSink &log)
{
    const QString backup = sINI + QStringLiteral(".BAK");
    // The first damaged file is the one worth keeping. It may hold credentials, so it
    // is its owner's alone, as the settings file is.
    if (!QFile::exists(backup) && QFile::copy(sINI, backup))
        QFile::setPermissions(backup, FileAccess::kOwnerOnly);
    // Without a backup the damaged file would be lost: leave it where it is.
    if (!QFile::exists(backup) || !QFile::remove(sINI))
        return false;
    return ReadIni(sINI, iMonitorCount, log);
}

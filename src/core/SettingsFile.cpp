/*
 * Moves the whole TSettings state to and from an INI file through IniDocument, one section per
 * group of options. ReadIni fills each member from its keys, with a default for each missing key.
 * WriteIni first loads the existing file, so any key it does not write keeps its stored value, and
 * only its final save touches the disk. Credentials go through DecryptCredential when read and
 * through EncryptCredential when written. The four table colour sections share one read loop and
 * one write loop through a table of member pointers. RecoverFromFailedRead keeps a backup of a
 * damaged file, then reads again.
 */
#include "SettingsFile.h"

#include "core/CredentialCipher.h"
#include "core/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// Matched case-sensitively both when reading and when erasing, so "instrument_3" is neither read
// as an instrument nor erased on write.
const QString kInstrumentPrefix = QStringLiteral("Instrument_");
// The timecode used for auto start, auto stop and the pause point when none is stored.
const QString kNoTimecode = QStringLiteral("00:00:00:00");

// Report lines are limited when read, as they always were.
constexpr qsizetype kMaxUserTextLine = 255;

// Pairs a section name with the TSettings member it fills. This lets ReadIni and WriteIni handle
// all four table colour sets in one loop each, and a new set needs only one more entry here.
struct TableColorSection
{
    const char *name;
    TTableColorOptions TSettings::*options;
};

const TableColorSection kTableColorSections[] = {
    {"DBTBL_Peak", &TSettings::rTablePeakColorOptions},
    {"DBTBL_STMAX", &TSettings::rTableSTMaxColorOptions},
    {"DBTBL_STMIN", &TSettings::rTableSTMinColorOptions},
    {"DBTBL_INT", &TSettings::rTableIntColorOptions},
};

// When the stored text is no Base64 at all, a log line is written that includes the stored text,
// and that text is returned unchanged. Otherwise the result is whatever DecryptCredential leaves
// in sCredential: the deciphered credential, or the stored text as it stands.
QString readCredential(const IniDocument &ini, const QString &section, const QString &key,
                       const TSettings::LogSink &log)
{
    const QString stored = ini.readString(section, key, QString());
    const TDecryptedCredential decrypted = DecryptCredential(stored);
    if (decrypted.bFormatError && log)
        log(QStringLiteral("Decrypt Error: ") + stored);
    return decrypted.sCredential;
}

// Each key falls back to its own default from a fresh TWindowGeometry, so a file holding only "X"
// still gives a full geometry.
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
    // The older X, Y, Width and Height keys survive this early return only because WriteIni loaded
    // the file before writing.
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

// Key names are the style name followed by the suffix, for example "FontStyleBold" plus "Normal"
// gives "FontStyleBoldNormal". Each flag falls back to its own bit in defaults.
TFontStyles readFontStyle(const IniDocument &ini, const QString &suffix, TFontStyles defaults)
{
    const QString section = QStringLiteral("PDFOptions");
    TFontStyles style;
    style.setFlag(fsBold, ini.readBool(section, QStringLiteral("FontStyleBold") + suffix, defaults & fsBold));
    style.setFlag(fsItalic, ini.readBool(section, QStringLiteral("FontStyleItalic") + suffix, defaults & fsItalic));
    style.setFlag(fsUnderline,
                  ini.readBool(section, QStringLiteral("FontStyleUnderline") + suffix, defaults & fsUnderline));
    style.setFlag(fsStrikeOut,
                  ini.readBool(section, QStringLiteral("FontStyleStrikeout") + suffix, defaults & fsStrikeOut));
    return style;
}

// Writes all four flags every time, under the same key names readFontStyle builds.
void writeFontStyle(IniDocument &ini, const QString &suffix, TFontStyles style)
{
    const QString section = QStringLiteral("PDFOptions");
    ini.writeBool(section, QStringLiteral("FontStyleBold") + suffix, style.testFlag(fsBold));
    ini.writeBool(section, QStringLiteral("FontStyleItalic") + suffix, style.testFlag(fsItalic));
    ini.writeBool(section, QStringLiteral("FontStyleUnderline") + suffix, style.testFlag(fsUnderline));
    ini.writeBool(section, QStringLiteral("FontStyleStrikeout") + suffix, style.testFlag(fsStrikeOut));
}

} // namespace

namespace SettingsLocation {

// The folder is made on every call. mkpath's result is not checked, so the path is returned either
// way.
QString dataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/Orvane/VexoLogging");
    QDir().mkpath(folder);
    return folder;
}

// Going through dataFolder means the folder is made before the file path is handed out.
QString settingsFile()
{
    return dataFolder() + QStringLiteral("/VexoLogging.INI");
}

} // namespace SettingsLocation

// Used when the PDFUserText section holds no values. The empty entries keep blank lines in their
// places among the eleven lines.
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

// Returns false only when the file cannot be loaded or a colour text fails. Members filled before
// a failed colour keep what they were given. Network instruments are appended to
// aNetworkInstruments in file order.
bool TSettings::ReadIni(const QString &sINI, int iMonitorCount, const LogSink &log)
{
    IniDocument ini;
    // Only an unreadable file stops the read; any other load result goes on, and absent keys give
    // their defaults.
    if (ini.load(sINI) == IniDocument::LoadResult::Unreadable)
        return false;

    // [Window]
    {
        const QString section = QStringLiteral("Window");
        rWindow = readGeometry(ini, section);
        // A count of 0, which is also the value when the key is missing, skips the check. For
        // example, a file written with 2 monitors and read with 1 resets the place and size, but
        // the window stays maximised if it was.
        const int writtenMonitors = ini.readInteger(section, QStringLiteral("MonitorCount"), 0);
        // Another desk: the old place may lie on a monitor that is not there.
        if (writtenMonitors > 0 && writtenMonitors != iMonitorCount) {
            const bool maximized = rWindow.bMaximized;
            rWindow = TWindowGeometry();
            rWindow.bMaximized = maximized;
        }
        // Taken as stored; WriteIni only ever writes 0 or 1 here.
        iActivePage = ini.readInteger(section, QStringLiteral("ActivePage"), 0);
    }

    rChartWindow = readGeometry(ini, QStringLiteral("ChartWindow"));

    // The keys are only indices. After sorting, the next write stores the list in this
    // case-insensitive order, numbered from 0.
    slLocalDB = ini.sectionValues(QStringLiteral("LocalDB"));
    slLocalDB.sort(Qt::CaseInsensitive);

    {
        const QString section = QStringLiteral("Configuration");
        sDatabaseFileName = ini.readString(section, QStringLiteral("LastDB"), QString());
        // Any language outside 0 and 1 falls back to 0, so a stored 2 reads as 0.
        iLNG = ini.readInteger(section, QStringLiteral("GUILanguage"), 0);
        if (iLNG < 0 || iLNG > 1)
            iLNG = 0;
        bAskForSessionInfo = ini.readBool(section, QStringLiteral("AskSessionInfo"), true);
        bAllowSessionInfoEdit = ini.readBool(section, QStringLiteral("AllowSessionInfoEdit"), false);
    }

    // The number in a section name only keeps the names apart; the file's order counts.
    for (const QString &section : ini.sectionNames()) {
        // Skipping other sections here lets an instrument section sit anywhere among them in the
        // file.
        if (!section.startsWith(kInstrumentPrefix, Qt::CaseSensitive))
            continue;
        TInstrumentInfo instrument;
        instrument.sInstrumentName = ini.readString(section, QStringLiteral("InstName"), QString());
        instrument.sHostName = ini.readString(section, QStringLiteral("HostName"), QString());
        instrument.sUserName = readCredential(ini, section, QStringLiteral("UserName"), log);
        instrument.sPassword = readCredential(ini, section, QStringLiteral("Password"), log);
        // A listed instrument defaults to port 23, while the current network below defaults to 0.
        instrument.iPort = ini.readInteger(section, QStringLiteral("Port"), 23);
        instrument.bNetFinderName = ini.readBool(section, QStringLiteral("NetFinderName"), true);
        instrument.iSerialNo = ini.readInteger(section, QStringLiteral("SerialNumber"), 0);
        // Validity is not stored; it is derived from the host name. WriteIni skips invalid
        // entries, so an instrument without a host name is gone after the next write.
        instrument.bValid = !instrument.sHostName.isEmpty();
        aNetworkInstruments.append(instrument);
    }

    {
        const QString section = QStringLiteral("CurrentNetwork");
        TInstrumentInfo &active = rActiveNetworkCFG;
        // The logging state is never stored, so every read starts disconnected.
        active.iLoggingStatus = lsDisconnected;
        active.sInstrumentName = ini.readString(section, QStringLiteral("InstName"), QString());
        active.sHostName = ini.readString(section, QStringLiteral("HostName"), QString());
        active.sUserName = readCredential(ini, section, QStringLiteral("UserName"), log);
        active.sPassword = readCredential(ini, section, QStringLiteral("Password"), log);
        active.iPort = ini.readInteger(section, QStringLiteral("Port"), 0);
        active.iSerialNo = ini.readInteger(section, QStringLiteral("SerialNo"), 0);
        active.bNetFinderName = ini.readBool(section, QStringLiteral("NetFinderName"), true);
        active.bComPort = ini.readBool(section, QStringLiteral("SerialPort"), false);
        // Here validity is a stored key, unlike for the listed instruments.
        active.bValid = ini.readBool(section, QStringLiteral("Valid"), false);
    }

    const QString pdfSection = QStringLiteral("PDFOptions");
    const TPDFOptions pdfDefaults;
    // Headline falls back to the TPDFOptions default, while Headline1 and the image path fall back
    // to empty.
    rPDFOptions.sHeadline = ini.readString(pdfSection, QStringLiteral("Headline"), pdfDefaults.sHeadline);
    rPDFOptions.sHeadline1 = ini.readString(pdfSection, QStringLiteral("Headline1"), QString());
    rPDFOptions.sUserImage = ini.readString(pdfSection, QStringLiteral("UserImage"), QString());
    rPDFOptions.bChartSessionInfo = ini.readBool(pdfSection, QStringLiteral("ChartSessionInfo"), true);

    rPDFOptions.slUserText = ini.sectionValues(QStringLiteral("PDFUserText"));
    if (rPDFOptions.slUserText.isEmpty())
        rPDFOptions.slUserText = DefaultUserText();
    // The length limit applies to the default lines as well as to lines read from the file.
    for (QString &line : rPDFOptions.slUserText)
        line.truncate(kMaxUserTextLine);

    // A colour text that is no colour fails the whole read.
    {
        // An empty optional means the text names no colour, and that fails the whole read.
        const auto evenLines = ini.readColorText(pdfSection, QStringLiteral("EvenLines"), QStringLiteral("clSilver"));
        if (!evenLines)
            return false;
        rPDFOptions.clEvenLines = *evenLines;
        const auto oddLines = ini.readColorText(pdfSection, QStringLiteral("OddLines"), QStringLiteral("clWhite"));
        if (!oddLines)
            return false;
        rPDFOptions.clOddLines = *oddLines;

        const auto normalColor = ini.readColorText(pdfSection, QStringLiteral("FontColorNormal"), QStringLiteral("clBlack"));
        if (!normalColor)
            return false;
        TFontRec &normal = rPDFOptions.FontNormal;
        normal.Color = *normalColor;
        // Size, name and style fall back to the defaults of a fresh TPDFOptions, separately for
        // the normal and the overload font.
        normal.Size = ini.readInteger(pdfSection, QStringLiteral("FontSizeNormal"), pdfDefaults.FontNormal.Size);
        normal.Name = ini.readString(pdfSection, QStringLiteral("FontNameNormal"), pdfDefaults.FontNormal.Name);
        normal.Style = readFontStyle(ini, QStringLiteral("Normal"), pdfDefaults.FontNormal.Style);

        const auto overloadColor = ini.readColorText(pdfSection, QStringLiteral("FontColorOverload"), QStringLiteral("clRed"));
        if (!overloadColor)
            return false;
        TFontRec &overload = rPDFOptions.FontOverload;
        overload.Color = *overloadColor;
        overload.Size = ini.readInteger(pdfSection, QStringLiteral("FontSizeOverload"), pdfDefaults.FontOverload.Size);
        overload.Name = ini.readString(pdfSection, QStringLiteral("FontNameOverload"), pdfDefaults.FontOverload.Name);
        overload.Style = readFontStyle(ini, QStringLiteral("Overload"), pdfDefaults.FontOverload.Style);
    }

    {
        const QString section = QStringLiteral("CSVOptions");
        // Every CSV key falls back to its default in a fresh TCSVOptions.
        const TCSVOptions defaults;
        rCSVOptions.sCSVSeparationChar = ini.readString(section, QStringLiteral("SeparationChar"), defaults.sCSVSeparationChar);
        rCSVOptions.sCSVDecimalChar = ini.readString(section, QStringLiteral("DecimalChar"), defaults.sCSVDecimalChar);
        rCSVOptions.bCSVLF = ini.readBool(section, QStringLiteral("LF"), defaults.bCSVLF);
        rCSVOptions.bCSVCR = ini.readBool(section, QStringLiteral("CR"), defaults.bCSVCR);
        rCSVOptions.bCSVSessionInfo = ini.readBool(section, QStringLiteral("SessionInfo"), defaults.bCSVSessionInfo);
    }

    {
        const QString section = QStringLiteral("FilterOptions");
        const TFilterSettings defaults;
        TFilterSettings &filter = rFilterOptions;
        // The ten enable flags default to false whatever TFilterSettings says, while the limit
        // texts below take the struct's defaults.
        filter.bEnableTCStart = ini.readBool(section, QStringLiteral("EnableTCStart"), false);
        filter.bEnableTCEnd = ini.readBool(section, QStringLiteral("EnableTCEnd"), false);
        filter.bEnablePeakOver = ini.readBool(section, QStringLiteral("EnablePeakOver"), false);
        filter.bEnablePeakUnder = ini.readBool(section, QStringLiteral("EnablePeakUnder"), false);
        filter.bEnableHiOver = ini.readBool(section, QStringLiteral("EnableHiOver"), false);
        filter.bEnableHiUnder = ini.readBool(section, QStringLiteral("EnableHiUnder"), false);
        filter.bEnableLoOver = ini.readBool(section, QStringLiteral("EnableLoOver"), false);
        filter.bEnableLoUnder = ini.readBool(section, QStringLiteral("EnableLoUnder"), false);
        filter.bEnableIntOver = ini.readBool(section, QStringLiteral("EnableIntOver"), false);
        filter.bEnableIntUnder = ini.readBool(section, QStringLiteral("EnableIntUnder"), false);
        filter.sTCStart = ini.readString(section, QStringLiteral("TCStart"), defaults.sTCStart);
        filter.sTCEnd = ini.readString(section, QStringLiteral("TCEnd"), defaults.sTCEnd);
        filter.sPeakOver = ini.readString(section, QStringLiteral("PeakOver"), defaults.sPeakOver);
        filter.sHiOver = ini.readString(section, QStringLiteral("HiOver"), defaults.sHiOver);
        filter.sLoOver = ini.readString(section, QStringLiteral("LoOver"), defaults.sLoOver);
        filter.sIntOver = ini.readString(section, QStringLiteral("IntOver"), defaults.sIntOver);
        filter.sPeakUnder = ini.readString(section, QStringLiteral("PeakUnder"), defaults.sPeakUnder);
        filter.sHiUnder = ini.readString(section, QStringLiteral("HiUnder"), defaults.sHiUnder);
        filter.sLoUnder = ini.readString(section, QStringLiteral("LoUnder"), defaults.sLoUnder);
        filter.sIntUnder = ini.readString(section, QStringLiteral("IntUnder"), defaults.sIntUnder);
    }

    {
        const QString section = QStringLiteral("ChartOptions");
        const TChartOptions defaults;
        TChartOptions &chart = rChartOptions;
        chart.bLeftAxisAutoScale = ini.readBool(section, QStringLiteral("LeftAxisAutoScale"), defaults.bLeftAxisAutoScale);
        chart.bRightAxisAutoScale = ini.readBool(section, QStringLiteral("RightAxisAutoScale"), defaults.bRightAxisAutoScale);
        chart.fLeftAxisMin = ini.readReal(section, QStringLiteral("LeftAxisMin"), defaults.fLeftAxisMin);
        chart.fLeftAxisMax = ini.readReal(section, QStringLiteral("LeftAxisMax"), defaults.fLeftAxisMax);
        chart.fRightAxisMin = ini.readReal(section, QStringLiteral("RightAxisMin"), defaults.fRightAxisMin);
        chart.fRightAxisMax = ini.readReal(section, QStringLiteral("RightAxisMax"), defaults.fRightAxisMax);
        chart.bPeakEnabled = ini.readBool(section, QStringLiteral("PeakEnabled"), defaults.bPeakEnabled);
        chart.bIntEnabled = ini.readBool(section, QStringLiteral("IntEnabled"), defaults.bIntEnabled);
        chart.bSTMaxEnabled = ini.readBool(section, QStringLiteral("STMaxEnabled"), defaults.bSTMaxEnabled);
        chart.iPeakLineWidth = ini.readInteger(section, QStringLiteral("PeakLineWidth"), defaults.iPeakLineWidth);
        chart.iIntLineWidth = ini.readInteger(section, QStringLiteral("IntLineWidth"), defaults.iIntLineWidth);
        chart.iSTMaxLineWidth = ini.readInteger(section, QStringLiteral("STMaxLineWidth"), defaults.iSTMaxLineWidth);
        // Colours are read as signed integers. The cast to qint32 and back keeps all 32 bits, so a
        // value above 0x7FFFFFFF survives as a negative number.
        chart.clPeakColor = TColor(quint32(ini.readInteger(section, QStringLiteral("PeakColor"), qint32(defaults.clPeakColor.value))));
        chart.clIntColor = TColor(quint32(ini.readInteger(section, QStringLiteral("IntColor"), qint32(defaults.clIntColor.value))));
        chart.clSTMaxColor = TColor(quint32(ini.readInteger(section, QStringLiteral("STMaxColor"), qint32(defaults.clSTMaxColor.value))));
        chart.bCursor1Enable = ini.readBool(section, QStringLiteral("Cursor1Enabled"), defaults.bCursor1Enable);
        chart.bCursor1Visible = ini.readBool(section, QStringLiteral("Cursor1Visible"), defaults.bCursor1Visible);
        chart.fCursor1 = ini.readReal(section, QStringLiteral("Cursor1Level"), defaults.fCursor1);
        chart.iCursor1LineWidth = ini.readInteger(section, QStringLiteral("Cursor1LineWidth"), defaults.iCursor1LineWidth);
        chart.clCursor1Color = TColor(quint32(ini.readInteger(section, QStringLiteral("Cursor1Color"), qint32(defaults.clCursor1Color.value))));
        chart.sCursor1Name = ini.readString(section, QStringLiteral("Cursor1Name"), defaults.sCursor1Name);
        chart.bCursor2Enable = ini.readBool(section, QStringLiteral("Cursor2Enabled"), defaults.bCursor2Enable);
        chart.bCursor2Visible = ini.readBool(section, QStringLiteral("Cursor2Visible"), defaults.bCursor2Visible);
        chart.fCursor2 = ini.readReal(section, QStringLiteral("Cursor2Level"), defaults.fCursor2);
        chart.iCursor2LineWidth = ini.readInteger(section, QStringLiteral("Cursor2LineWidth"), defaults.iCursor2LineWidth);
        chart.clCursor2Color = TColor(quint32(ini.readInteger(section, QStringLiteral("Cursor2Color"), qint32(defaults.clCursor2Color.value))));
        chart.sCursor2Name = ini.readString(section, QStringLiteral("Cursor2Name"), defaults.sCursor2Name);
    }

    {
        const QString section = QStringLiteral("TCOptions");
        TTimecodeControl &tc = TCCtrl;
        // The other timecode keys below are read whether or not the option is enabled.
        tc.OptionEnabled = ini.readBool(section, QStringLiteral("EnableAdvancedTC"), false);
        // Timecode control cannot be on while the feature is not offered.
        tc.Enabled = tc.OptionEnabled && ini.readBool(section, QStringLiteral("GlobalAutoStart"), false);
        tc.EnabledStart = ini.readBool(section, QStringLiteral("AutoStart"), false);
        tc.EnabledStop = ini.readBool(section, QStringLiteral("AutoStop"), false);
        tc.TCStart = ini.readString(section, QStringLiteral("TCAutoStart"), kNoTimecode);
        tc.TCStop = ini.readString(section, QStringLiteral("TCAutoStop"), kNoTimecode);
        tc.SyncRTC = ini.readBool(section, QStringLiteral("SyncRTC"), true);
        // The pause point is never stored; every read starts with no pause.
        tc.TCPaused = kNoTimecode;
    }

    // The member pointer selects which of the four TSettings members this section fills, and the
    // defaults come from a fresh TTableColorOptions.
    for (const TableColorSection &table : kTableColorSections) {
        const QString section = QLatin1String(table.name);
        const TTableColorOptions defaults;
        TTableColorOptions &options = this->*table.options;
        options.rMax.bEnabled = ini.readBool(section, QStringLiteral("MaxEnabled"), defaults.rMax.bEnabled);
        options.rMax.fLevel = ini.readReal(section, QStringLiteral("MaxLevel"), defaults.rMax.fLevel);
        options.rMax.clColor = TColor(quint32(ini.readInteger(section, QStringLiteral("MaxCL"), qint32(defaults.rMax.clColor.value))));
        options.rDefault.bEnabled = ini.readBool(section, QStringLiteral("DefaultEnabled"), defaults.rDefault.bEnabled);
        options.rDefault.clColor = TColor(quint32(ini.readInteger(section, QStringLiteral("DefaultCL"), qint32(defaults.rDefault.clColor.value))));
        options.rMin.bEnabled = ini.readBool(section, QStringLiteral("MinEnabled"), defaults.rMin.bEnabled);
        // The key name "MinLevelL" must match the one WriteIni uses, letter for letter.
        options.rMin.fLevel = ini.readReal(section, QStringLiteral("MinLevelL"), defaults.rMin.fLevel);
        options.rMin.clColor = TColor(quint32(ini.readInteger(section, QStringLiteral("MinCL"), qint32(defaults.rMin.clColor.value))));
    }

    // Only the peak and integrated series are limited; the short-term width is taken
    // as stored.
    if (rChartOptions.iPeakLineWidth < 1 || rChartOptions.iPeakLineWidth > 9)
        rChartOptions.iPeakLineWidth = 1;
    // A width of 0 or 12 becomes 1; only widths from 1 to 9 are kept.
    if (rChartOptions.iIntLineWidth < 1 || rChartOptions.iIntLineWidth > 9)
        rChartOptions.iIntLineWidth = 1;

    {
        const QString section = QStringLiteral("Advanced");
        const TDataOptions defaults;
        TDataOptions &data = DataOptions;
        // The time source is taken as stored, with no range check.
        iTimesource = ini.readInteger(section, QStringLiteral("TimeSource"), 0);
        // Each data flag falls back to the default of a fresh TDataOptions.
        data.bEnablePeakLevel = ini.readBool(section, QStringLiteral("EnablePeakLevel"), defaults.bEnablePeakLevel);
        data.bEnablePeakLevelMin = ini.readBool(section, QStringLiteral("EnablePeakLevelMin"), defaults.bEnablePeakLevelMin);
        data.bEnablePeakLevelMax = ini.readBool(section, QStringLiteral("EnablePeakLevelMax"), defaults.bEnablePeakLevelMax);
        data.bEnablePeakChannel = ini.readBool(section, QStringLiteral("EnablePeakChannel"), defaults.bEnablePeakChannel);
        data.bEnablePeakCount = ini.readBool(section, QStringLiteral("EnablePeakCount"), defaults.bEnablePeakCount);
        data.bEnableShortTerm = ini.readBool(section, QStringLiteral("EnableShortTerm"), defaults.bEnableShortTerm);
        data.bEnableShortTermMin = ini.readBool(section, QStringLiteral("EnableShortTermMin"), defaults.bEnableShortTermMin);
        data.bEnableShortTermMax = ini.readBool(section, QStringLiteral("EnableShortTermMax"), defaults.bEnableShortTermMax);
        data.bEnableIntegrating = ini.readBool(section, QStringLiteral("EnableIntegrating"), defaults.bEnableIntegrating);
        data.bEnableIntegratingMin = ini.readBool(section, QStringLiteral("EnableIntegratingMin"), defaults.bEnableIntegratingMin);
        data.bEnableIntegratingMax = ini.readBool(section, QStringLiteral("EnableIntegratingMax"), defaults.bEnableIntegratingMax);
    }

    return true;
}

// Works on the loaded file, so sections and keys this method never writes stay in the file.
// Nothing reaches the disk until the final save, whose result is the result of the whole write.
bool TSettings::WriteIni(const QString &sINI, int iMonitorCount, int iSelectedPage) const
{
    IniDocument ini;
    // Writing over a file that could not be read would lose what it holds.
    if (ini.load(sINI) == IniDocument::LoadResult::Unreadable)
        return false;

    {
        const QString section = QStringLiteral("Window");
        // Written on every save so that ReadIni can tell whether the stored place belongs to a
        // different set of monitors.
        ini.writeInteger(section, QStringLiteral("MonitorCount"), iMonitorCount);
        writeGeometry(ini, section, rWindow);
        // A chart tab is no page to come back to: the stored page stays.
        if (iSelectedPage == 0 || iSelectedPage == 1)
            ini.writeInteger(section, QStringLiteral("ActivePage"), iSelectedPage);
    }
    // The chart window geometry follows the same rule as the main window, keeping its old place
    // while it is maximised.
    writeGeometry(ini, QStringLiteral("ChartWindow"), rChartWindow);

    {
        const QString section = QStringLiteral("LocalDB");
        // The section is emptied first so that a shorter list leaves no old numbered keys behind.
        ini.clearSection(section);
        for (qsizetype i = 0; i < slLocalDB.size(); ++i)
            ini.writeString(section, QString::number(i), slLocalDB[i]);
    }

    // Every instrument section is removed before the list is written, so removed instruments and
    // old numbers do not linger.
    for (const QString &section : ini.sectionNames()) {
        if (section.startsWith(kInstrumentPrefix, Qt::CaseSensitive))
            ini.eraseSection(section);
    }

    {
        const QString section = QStringLiteral("Configuration");
        ini.writeString(section, QStringLiteral("LastDB"), sDatabaseFileName);
        ini.writeInteger(section, QStringLiteral("GUILanguage"), iLNG);
        ini.writeBool(section, QStringLiteral("AskSessionInfo"), bAskForSessionInfo);
        ini.writeBool(section, QStringLiteral("AllowSessionInfoEdit"), bAllowSessionInfoEdit);
    }

    // Removed entries are left out; the section numbers keep the list positions.
    for (qsizetype i = 0; i < aNetworkInstruments.size(); ++i) {
        const TInstrumentInfo &instrument = aNetworkInstruments[i];
        // Skipped entries leave gaps in the numbers. For example, a list of valid, invalid, valid
        // entries is written as Instrument_0 and Instrument_2, and the next ReadIni lists those
        // two at positions 0 and 1.
        if (!instrument.bValid)
            continue;
        const QString section = kInstrumentPrefix + QString::number(i);
        // A hand-made section of the same name in other letters would take the keys
        // under a name the reader skips, and the instrument would be lost.
        ini.renameSectionSpelling(section);
        ini.writeString(section, QStringLiteral("InstName"), instrument.sInstrumentName);
        ini.writeString(section, QStringLiteral("HostName"), instrument.sHostName);
        // Each credential is enciphered anew on every write, so the stored text changes even when
        // the credential does not.
        ini.writeString(section, QStringLiteral("UserName"), EncryptCredential(instrument.sUserName));
        ini.writeString(section, QStringLiteral("Password"), EncryptCredential(instrument.sPassword));
        ini.writeInteger(section, QStringLiteral("Port"), instrument.iPort);
        ini.writeBool(section, QStringLiteral("NetFinderName"), instrument.bNetFinderName);
        ini.writeInteger(section, QStringLiteral("SerialNumber"), instrument.iSerialNo);
    }

    {
        const QString section = QStringLiteral("CurrentNetwork");
        const TInstrumentInfo &active = rActiveNetworkCFG;
        ini.writeString(section, QStringLiteral("InstName"), active.sInstrumentName);
        ini.writeString(section, QStringLiteral("HostName"), active.sHostName);
        ini.writeString(section, QStringLiteral("UserName"), EncryptCredential(active.sUserName));
        ini.writeString(section, QStringLiteral("Password"), EncryptCredential(active.sPassword));
        ini.writeInteger(section, QStringLiteral("Port"), active.iPort);
        ini.writeInteger(section, QStringLiteral("SerialNo"), active.iSerialNo);
        ini.writeBool(section, QStringLiteral("NetFinderName"), active.bNetFinderName);
        ini.writeBool(section, QStringLiteral("SerialPort"), active.bComPort);
        // Validity is stored as given here, unlike for listed instruments, where it is derived on
        // read.
        ini.writeBool(section, QStringLiteral("Valid"), active.bValid);
    }

    {
        const QString section = QStringLiteral("PDFOptions");
        const TPDFOptions &pdf = rPDFOptions;
        ini.writeString(section, QStringLiteral("Headline"), pdf.sHeadline);
        ini.writeString(section, QStringLiteral("Headline1"), pdf.sHeadline1);
        ini.writeString(section, QStringLiteral("UserImage"), pdf.sUserImage);

        const QString userTextSection = QStringLiteral("PDFUserText");
        // Erased and rewritten with keys 0 to n-1 so that no lines remain from a longer list.
        ini.eraseSection(userTextSection);
        for (qsizetype i = 0; i < pdf.slUserText.size(); ++i)
            ini.writeString(userTextSection, QString::number(i), pdf.slUserText[i]);

        // The PDF colours are written as text, to match readColorText, while the chart and table
        // colours below are written as numbers, to match readInteger on read.
        ini.writeColorText(section, QStringLiteral("EvenLines"), pdf.clEvenLines);
        ini.writeColorText(section, QStringLiteral("OddLines"), pdf.clOddLines);
        ini.writeColorText(section, QStringLiteral("FontColorNormal"), pdf.FontNormal.Color);
        ini.writeInteger(section, QStringLiteral("FontSizeNormal"), pdf.FontNormal.Size);
        ini.writeString(section, QStringLiteral("FontNameNormal"), pdf.FontNormal.Name);
        writeFontStyle(ini, QStringLiteral("Normal"), pdf.FontNormal.Style);
        ini.writeColorText(section, QStringLiteral("FontColorOverload"), pdf.FontOverload.Color);
        ini.writeInteger(section, QStringLiteral("FontSizeOverload"), pdf.FontOverload.Size);
        ini.writeString(section, QStringLiteral("FontNameOverload"), pdf.FontOverload.Name);
        writeFontStyle(ini, QStringLiteral("Overload"), pdf.FontOverload.Style);
        ini.writeBool(section, QStringLiteral("ChartSessionInfo"), pdf.bChartSessionInfo);
    }

    {
        const QString section = QStringLiteral("CSVOptions");
        ini.writeString(section, QStringLiteral("SeparationChar"), rCSVOptions.sCSVSeparationChar);
        ini.writeString(section, QStringLiteral("DecimalChar"), rCSVOptions.sCSVDecimalChar);
        ini.writeBool(section, QStringLiteral("LF"), rCSVOptions.bCSVLF);
        ini.writeBool(section, QStringLiteral("CR"), rCSVOptions.bCSVCR);
        ini.writeBool(section, QStringLiteral("SessionInfo"), rCSVOptions.bCSVSessionInfo);
    }

    {
        const QString section = QStringLiteral("FilterOptions");
        const TFilterSettings &filter = rFilterOptions;
        ini.writeBool(section, QStringLiteral("EnableTCStart"), filter.bEnableTCStart);
        ini.writeBool(section, QStringLiteral("EnableTCEnd"), filter.bEnableTCEnd);
        ini.writeBool(section, QStringLiteral("EnablePeakOver"), filter.bEnablePeakOver);
        ini.writeBool(section, QStringLiteral("EnablePeakUnder"), filter.bEnablePeakUnder);
        ini.writeBool(section, QStringLiteral("EnableHiOver"), filter.bEnableHiOver);
        ini.writeBool(section, QStringLiteral("EnableHiUnder"), filter.bEnableHiUnder);
        ini.writeBool(section, QStringLiteral("EnableLoOver"), filter.bEnableLoOver);
        ini.writeBool(section, QStringLiteral("EnableLoUnder"), filter.bEnableLoUnder);
        ini.writeBool(section, QStringLiteral("EnableIntOver"), filter.bEnableIntOver);
        ini.writeBool(section, QStringLiteral("EnableIntUnder"), filter.bEnableIntUnder);
        ini.writeString(section, QStringLiteral("TCStart"), filter.sTCStart);
        ini.writeString(section, QStringLiteral("TCEnd"), filter.sTCEnd);
        ini.writeString(section, QStringLiteral("PeakOver"), filter.sPeakOver);
        ini.writeString(section, QStringLiteral("HiOver"), filter.sHiOver);
        ini.writeString(section, QStringLiteral("LoOver"), filter.sLoOver);
        ini.writeString(section, QStringLiteral("IntOver"), filter.sIntOver);
        ini.writeString(section, QStringLiteral("PeakUnder"), filter.sPeakUnder);
        ini.writeString(section, QStringLiteral("HiUnder"), filter.sHiUnder);
        ini.writeString(section, QStringLiteral("LoUnder"), filter.sLoUnder);
        ini.writeString(section, QStringLiteral("IntUnder"), filter.sIntUnder);
    }

    {
        const QString section = QStringLiteral("ChartOptions");
        const TChartOptions &chart = rChartOptions;
        ini.writeBool(section, QStringLiteral("LeftAxisAutoScale"), chart.bLeftAxisAutoScale);
        ini.writeBool(section, QStringLiteral("RightAxisAutoScale"), chart.bRightAxisAutoScale);
        ini.writeReal(section, QStringLiteral("LeftAxisMin"), chart.fLeftAxisMin);
        ini.writeReal(section, QStringLiteral("LeftAxisMax"), chart.fLeftAxisMax);
        ini.writeReal(section, QStringLiteral("RightAxisMin"), chart.fRightAxisMin);
        ini.writeReal(section, QStringLiteral("RightAxisMax"), chart.fRightAxisMax);
        ini.writeBool(section, QStringLiteral("PeakEnabled"), chart.bPeakEnabled);
        ini.writeBool(section, QStringLiteral("IntEnabled"), chart.bIntEnabled);
        ini.writeBool(section, QStringLiteral("STMaxEnabled"), chart.bSTMaxEnabled);
        ini.writeInteger(section, QStringLiteral("PeakLineWidth"), chart.iPeakLineWidth);
        ini.writeInteger(section, QStringLiteral("IntLineWidth"), chart.iIntLineWidth);
        ini.writeInteger(section, QStringLiteral("STMaxLineWidth"), chart.iSTMaxLineWidth);
        ini.writeColorNumber(section, QStringLiteral("PeakColor"), chart.clPeakColor);
        ini.writeColorNumber(section, QStringLiteral("IntColor"), chart.clIntColor);
        ini.writeColorNumber(section, QStringLiteral("STMaxColor"), chart.clSTMaxColor);
        ini.writeBool(section, QStringLiteral("Cursor1Enabled"), chart.bCursor1Enable);
        ini.writeBool(section, QStringLiteral("Cursor1Visible"), chart.bCursor1Visible);
        ini.writeReal(section, QStringLiteral("Cursor1Level"), chart.fCursor1);
        ini.writeInteger(section, QStringLiteral("Cursor1LineWidth"), chart.iCursor1LineWidth);
        ini.writeColorNumber(section, QStringLiteral("Cursor1Color"), chart.clCursor1Color);
        ini.writeString(section, QStringLiteral("Cursor1Name"), chart.sCursor1Name);
        ini.writeBool(section, QStringLiteral("Cursor2Enabled"), chart.bCursor2Enable);
        ini.writeBool(section, QStringLiteral("Cursor2Visible"), chart.bCursor2Visible);
        ini.writeReal(section, QStringLiteral("Cursor2Level"), chart.fCursor2);
        ini.writeInteger(section, QStringLiteral("Cursor2LineWidth"), chart.iCursor2LineWidth);
        ini.writeColorNumber(section, QStringLiteral("Cursor2Color"), chart.clCursor2Color);
        ini.writeString(section, QStringLiteral("Cursor2Name"), chart.sCursor2Name);
    }

    {
        const QString section = QStringLiteral("TCOptions");
        // TCPaused is not written; ReadIni always resets it.
        ini.writeBool(section, QStringLiteral("EnableAdvancedTC"), TCCtrl.OptionEnabled);
        ini.writeBool(section, QStringLiteral("GlobalAutoStart"), TCCtrl.Enabled);
        ini.writeBool(section, QStringLiteral("AutoStart"), TCCtrl.EnabledStart);
        ini.writeBool(section, QStringLiteral("AutoStop"), TCCtrl.EnabledStop);
        ini.writeString(section, QStringLiteral("TCAutoStart"), TCCtrl.TCStart);
        ini.writeString(section, QStringLiteral("TCAutoStop"), TCCtrl.TCStop);
        ini.writeBool(section, QStringLiteral("SyncRTC"), TCCtrl.SyncRTC);
    }

    // Uses the same table as ReadIni, so both sides cover the same four sections under the same
    // key names.
    for (const TableColorSection &table : kTableColorSections) {
        const QString section = QLatin1String(table.name);
        const TTableColorOptions &options = this->*table.options;
        ini.writeBool(section, QStringLiteral("MaxEnabled"), options.rMax.bEnabled);
        ini.writeReal(section, QStringLiteral("MaxLevel"), options.rMax.fLevel);
        ini.writeColorNumber(section, QStringLiteral("MaxCL"), options.rMax.clColor);
        ini.writeBool(section, QStringLiteral("DefaultEnabled"), options.rDefault.bEnabled);
        ini.writeColorNumber(section, QStringLiteral("DefaultCL"), options.rDefault.clColor);
        ini.writeBool(section, QStringLiteral("MinEnabled"), options.rMin.bEnabled);
        ini.writeReal(section, QStringLiteral("MinLevelL"), options.rMin.fLevel);
        ini.writeColorNumber(section, QStringLiteral("MinCL"), options.rMin.clColor);
    }

    {
        const QString section = QStringLiteral("Advanced");
        const TDataOptions &data = DataOptions;
        // The time source and all eleven data flags are written every time, matching the keys
        // ReadIni reads.
        ini.writeInteger(section, QStringLiteral("TimeSource"), iTimesource);
        ini.writeBool(section, QStringLiteral("EnablePeakLevel"), data.bEnablePeakLevel);
        ini.writeBool(section, QStringLiteral("EnablePeakLevelMin"), data.bEnablePeakLevelMin);
        ini.writeBool(section, QStringLiteral("EnablePeakLevelMax"), data.bEnablePeakLevelMax);
        ini.writeBool(section, QStringLiteral("EnablePeakChannel"), data.bEnablePeakChannel);
        ini.writeBool(section, QStringLiteral("EnablePeakCount"), data.bEnablePeakCount);
        ini.writeBool(section, QStringLiteral("EnableShortTerm"), data.bEnableShortTerm);
        ini.writeBool(section, QStringLiteral("EnableShortTermMin"), data.bEnableShortTermMin);
        ini.writeBool(section, QStringLiteral("EnableShortTermMax"), data.bEnableShortTermMax);
        ini.writeBool(section, QStringLiteral("EnableIntegrating"), data.bEnableIntegrating);
        ini.writeBool(section, QStringLiteral("EnableIntegratingMin"), data.bEnableIntegratingMin);
        ini.writeBool(section, QStringLiteral("EnableIntegratingMax"), data.bEnableIntegratingMax);
    }

    // Sections and keys the load found but this method never touched are saved back as they were.
    return ini.save(sINI);
}

// Copies the damaged file to a ".BAK" backup next to it, deletes the original, then runs ReadIni
// again on the same path. The method returns false when no backup exists or the original cannot be
// deleted.
bool TSettings::RecoverFromFailedRead(const QString &sINI, int iMonitorCount, const LogSink &log)
{
    const QString backup = sINI + QStringLiteral(".BAK");
    // The first damaged file is the one worth keeping.
    if (!QFile::exists(backup))
        QFile::copy(sINI, backup);
    // Without a backup the damaged file would be lost: leave it where it is.
    if (!QFile::exists(backup) || !QFile::remove(sINI))
        return false;
    // Members filled by the failed read stay as they were unless this read sets them again.
    return ReadIni(sINI, iMonitorCount, log);
}

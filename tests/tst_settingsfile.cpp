/*
 * Tests, with Qt Test, how TSettings reads and writes its INI settings file, and how
 * SettingsWriter and StoredPasswords save it. Most tests write INI text through writeFile or read,
 * call ReadIni or WriteIni on one temporary path, then check either the model or the raw file text
 * through rawValue. The rules covered include value forms, letter case, defaults for missing or
 * unreadable values, quoting, instrument sections, enciphered credentials, recovery from a damaged
 * file, and file modes. Each test starts without the shared file or its backup, because init
 * removes both first.
 */
#include "FileModes.h"

#include "core/CredentialCipher.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsWriter.h"
#include "settings/StoredPasswords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every field away from its default, in values the file can carry.
TSettings nonDefaultSettings()
{
    // Each field is set away from its default so that a key that is lost or swapped on the round
    // trip shows up as a difference.
    TSettings s;
    s.rWindow = {120, -40, 1024, 700, false};
    s.iActivePage = 1;
    s.rChartWindow = {5, 6, 640, 480, false};
    // The list is not in sorted order, and one path holds an '=', which must survive as part of
    // the value and not split the key.
    s.slLocalDB = {QStringLiteral("/data/a.db"), QStringLiteral("/data/B.db"), QStringLiteral("/data/c=d.db")};
    s.sDatabaseFileName = QStringLiteral("/data/B.db");
    s.iLNG = 1;
    s.bAskForSessionInfo = false;
    s.bAllowSessionInfoEdit = true;
    // clang-format off
    s.aNetworkInstruments = {
        {lsDisconnected, u8"Studio Æ", QStringLiteral("10.0.0.5"), 2323, QStringLiteral("admin"),
         u8"pæss|word", false, 4711, false, true, QString()},
        // A password kept in the secret store: the file holds its reference alone.
        {lsDisconnected, QStringLiteral("OB van"), QStringLiteral("ob.local"), 23, QString(), QString(),
         true, 0, false, true, QStringLiteral("entry-of-the-ob-van")},
    };
    // The active configuration takes the same field order as the instrument entries above it: a
    // name, a host, a port, a user name and a password come first.
    s.rActiveNetworkCFG = {lsDisconnected, QStringLiteral("Desk"), QStringLiteral("desk.local"), 3,
                           QStringLiteral("user"), QStringLiteral("pw"), false, 99, true, true, QString()};

    TPDFOptions &pdf = s.rPDFOptions;
    pdf.sHeadline = u8"Rapport %TITLE% – ø";
    pdf.sHeadline1 = QStringLiteral("Second line");
    pdf.sUserImage = QStringLiteral("/home/me/logo.bmp");
    pdf.slUserText = {QStringLiteral("Line one"), QString(), QStringLiteral("Line = three")};
    // This is the value that colourTexts and fileWithSystemColourNamesReads read from the name
    // clBtnFace, and writtenValueForms expects it written as $FF00000F.
    pdf.clEvenLines = TColor(0xFF00000F); // a system colour
    pdf.clOddLines = TColor(0x00123456);
    // Style flags are combined so that each of the italic and strike-out keys is written
    // separately.
    pdf.FontNormal = {QStringLiteral("Courier"), 9, fsItalic | fsStrikeOut, Colors::clNavy};
    pdf.FontOverload = {QStringLiteral("Times"), 12, fsUnderline, Colors::clYellow};
    pdf.bChartSessionInfo = false;

    // A tab as the separator and a point as the decimal character: blanks and characters other
    // than letters must round-trip through the file.
    s.rCSVOptions = {QStringLiteral("\t"), QStringLiteral("."), false, false, false};

    TFilterSettings &f = s.rFilterOptions;
    // The last filter text is not a number; writtenValueForms checks that it is written exactly as
    // given.
    f = {true, true, true, true, true, true, true, true, true, true,
         QStringLiteral("01:00:00:00"), QStringLiteral("02:00:00:00"),
         QStringLiteral("-70.5"), QStringLiteral("-60"), QStringLiteral("-50"), QStringLiteral("-40"),
         QStringLiteral("-1.5"), QStringLiteral("-2"), QStringLiteral("-3"), QStringLiteral("not a number")};
    // clang-format on

    TChartOptions &c = s.rChartOptions;
    // Fractional and negative levels check the real-number form under the Danish locale set in
    // initTestCase; -23 checks that a whole value is written without a fraction.
    c.fLeftAxisMin = -23.7;
    c.fLeftAxisMax = 3.25;
    c.fRightAxisMin = -90;
    c.fRightAxisMax = -0.1;
    c.fCursor1 = -23;
    c.fCursor2 = -31.5;
    c.bLeftAxisAutoScale = false;
    c.bRightAxisAutoScale = false;
    c.bCursor1Enable = true;
    c.bCursor1Visible = true;
    c.bCursor2Enable = true;
    c.bCursor2Visible = true;
    // One plain colour and one with the top byte set, so that the ChartOptions number form is
    // tested on both the positive and the negative side.
    c.clPeakColor = TColor(0x00010203);
    c.clIntColor = TColor(0xFF000005);
    c.clSTMaxColor = Colors::clAqua;
    c.clCursor1Color = Colors::clLime;
    c.clCursor2Color = Colors::clTeal;
    c.iPeakLineWidth = 9;
    c.iIntLineWidth = 2;
    c.iSTMaxLineWidth = 12;
    c.iCursor1LineWidth = 3;
    c.iCursor2LineWidth = 4;
    c.bPeakEnabled = false;
    c.bIntEnabled = false;
    c.bSTMaxEnabled = false;
    c.bTargetBandEnabled = false;
    c.bTruePeakLimitEnabled = false;
    c.sCursor1Name = QStringLiteral("Target");
    c.sCursor2Name = QStringLiteral("Floor");

    s.TCCtrl = {true,
                true,
                true,
                true,
                false,
                QStringLiteral("10:00:00:00"),
                QStringLiteral("23:59:59:00"),
                QStringLiteral("00:00:00:00")};

    // Each table gets different levels and colours so that a swap between tables fails the
    // comparison. For example, maxLevel -1 with base 0x100 gives a max of -1, a min of -31.5 and
    // colours 0x101, 0x102 and 0x103.
    auto tableColors = [](double maxLevel, quint32 base) {
        TTableColorOptions t;
        t.rMax = {true, maxLevel, TColor(base + 1)};
        t.rDefault = {true, 0.0, TColor(base + 2)};
        t.rMin = {true, maxLevel - 30.5, TColor(base + 3)};
        return t;
    };
    s.rTablePeakColorOptions = tableColors(-1, 0x100);
    s.rTableSTMaxColorOptions = tableColors(-2, 0x200);
    s.rTableSTMinColorOptions = tableColors(-3, 0x300);
    s.rTableIntColorOptions = tableColors(-4, 0x400);

    // Time source and data options complete the model. The eleven DataOptions flags are listed in
    // declaration order.
    s.iTimesource = 1;
    TDataOptions &d = s.DataOptions;
    d = {false, true, true, false, false, false, true, true, false, true, true};
    return s;
}

// QCOMPARE and QVERIFY in this helper return only from the helper when they fail. The test is
// still marked as failed, but the caller goes on running.
void compareSettings(const TSettings &actual, const TSettings &expected)
{
    QCOMPARE(actual.rWindow, expected.rWindow);
    QCOMPARE(actual.iActivePage, expected.iActivePage);
    QCOMPARE(actual.rChartWindow, expected.rChartWindow);
    QCOMPARE(actual.slLocalDB, expected.slLocalDB);
    QCOMPARE(actual.sDatabaseFileName, expected.sDatabaseFileName);
    QCOMPARE(actual.iLNG, expected.iLNG);
    QCOMPARE(actual.bAskForSessionInfo, expected.bAskForSessionInfo);
    QCOMPARE(actual.bAllowSessionInfoEdit, expected.bAllowSessionInfoEdit);
    // Sizes are compared first so that the loop below never indexes past the end of either list.
    QCOMPARE(actual.aNetworkInstruments.size(), expected.aNetworkInstruments.size());
    for (qsizetype i = 0; i < actual.aNetworkInstruments.size(); ++i)
        QVERIFY2(actual.aNetworkInstruments[i] == expected.aNetworkInstruments[i], qPrintable(QString::number(i)));
    QVERIFY(actual.rActiveNetworkCFG == expected.rActiveNetworkCFG);
    // The user text and headline are compared with QCOMPARE before the whole struct, so a mismatch
    // prints the two values and not just a false result.
    QCOMPARE(actual.rPDFOptions.slUserText, expected.rPDFOptions.slUserText);
    QCOMPARE(actual.rPDFOptions.sHeadline, expected.rPDFOptions.sHeadline);
    QVERIFY(actual.rPDFOptions == expected.rPDFOptions);
    QVERIFY(actual.rCSVOptions == expected.rCSVOptions);
    QVERIFY(actual.rFilterOptions == expected.rFilterOptions);
    QVERIFY(actual.rChartOptions == expected.rChartOptions);
    QVERIFY(actual.TCCtrl == expected.TCCtrl);
    QVERIFY(actual.rTablePeakColorOptions == expected.rTablePeakColorOptions);
    QVERIFY(actual.rTableSTMaxColorOptions == expected.rTableSTMaxColorOptions);
    QVERIFY(actual.rTableSTMinColorOptions == expected.rTableSTMinColorOptions);
    QVERIFY(actual.rTableIntColorOptions == expected.rTableIntColorOptions);
    QCOMPARE(actual.iTimesource, expected.iTimesource);
    QVERIFY(actual.DataOptions == expected.DataOptions);
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for the whole run; it and the files left in it, such as
    // nondefault.INI and defaults.INI, are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_ini;

    // The file is truncated and rewritten; it is closed when the QFile goes out of scope.
    void writeFile(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Returns an empty array when the file cannot be opened, so a missing file and an empty one
    // look the same.
    QByteArray fileText(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The value of a key as the file spells it, read from the raw text; no value when
    // the section or the key is not there.
    std::optional<QString> rawValue(const QString &section, const QString &key) const
    {
        return rawValueIn(m_ini, section, key);
    }
    // The scan goes over the raw text and matches both section and key with letter case. The key
    // is the whole trimmed text before the first '=', so "Key = v" would not match "Key". The
    // value is everything after that first '=', further '=' included, and the first match wins.
    std::optional<QString> rawValueIn(const QString &path, const QString &section, const QString &key) const
    {
        QString current;
        for (const QString &line : QString::fromUtf8(fileText(path)).split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
                current = trimmed.mid(1, trimmed.size() - 2);
            else if (current == section && trimmed.section(u'=', 0, 0) == key)
                return trimmed.section(u'=', 1);
        }
        return std::nullopt;
    }

    // This is a substring test with letter case, so "[instrument_3]" does not count as
    // "[Instrument_3]".
    bool hasSection(const QString &section) const { return fileText(m_ini).contains(u'[' + section.toUtf8() + u']'); }

    // The text is written to the shared path, and the monitor count is passed to ReadIni, which
    // uses it for the monitor rule.
    TSettings read(const QByteArray &text, int monitors = 1)
    {
        writeFile(m_ini, text);
        TSettings settings;
        // QVERIFY returns void on failure, so it needs a function without a return value. The
        // lambda gives it one, and read can still return the settings.
        [&] { QVERIFY(settings.ReadIni(m_ini, monitors)); }();
        return settings;
    }

private slots:
    void initTestCase()
    {
        // A locale with a decimal comma must not reach the file.
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        QVERIFY(m_dir.isValid());
        // The same file name is used by every test that goes through m_ini.
        m_ini = m_dir.filePath(QStringLiteral("VexoLogging.INI"));
    }

    void init()
    {
        // QTest calls init before each test function, so no test sees the file or the .BAK backup
        // left by an earlier one.
        QFile::remove(m_ini);
        QFile::remove(m_ini + QStringLiteral(".BAK"));
    }

    void everyKeyRoundTrips()
    {
        const TSettings written = nonDefaultSettings();
        // The monitor count passed is 2 on both write and read, so the monitor rule leaves the
        // stored window in place. The page passed is the stored one, so activePage's rule does not
        // change it either.
        QVERIFY(written.WriteIni(m_ini, 2, written.iActivePage));

        TSettings readBack;
        QVERIFY(readBack.ReadIni(m_ini, 2));
        compareSettings(readBack, written);
    }

    // clang-format off
    void writtenValueForms_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The row names do not decide anything; only the three columns are checked against the raw
        // file text.
        QTest::newRow("boolean true") << "CSVOptions" << "SessionInfo" << "0";
        QTest::newRow("boolean false") << "Configuration" << "AllowSessionInfoEdit" << "1";
        QTest::newRow("real with point") << "ChartOptions" << "LeftAxisMin" << "-23.7";
        QTest::newRow("real integral") << "ChartOptions" << "Cursor1Level" << "-23";
        QTest::newRow("colour name") << "PDFOptions" << "FontColorNormal" << "clNavy";
        QTest::newRow("colour hex") << "PDFOptions" << "OddLines" << "$00123456";
        QTest::newRow("system colour hex") << "PDFOptions" << "EvenLines" << "$FF00000F";
        // Chart colours are written as signed decimal numbers: 0x00010203 gives 65536 + 512 + 3 =
        // 66051.
        QTest::newRow("colour number") << "ChartOptions" << "PeakColor" << "66051";
        // 0xFF000005 read as a signed 32-bit number is 0xFF000005 - 2^32 = -16777211.
        QTest::newRow("system colour number") << "ChartOptions" << "IntColor" << "-16777211";
        QTest::newRow("monitor count") << "Window" << "MonitorCount" << "2";
        // Key 2 is the third database in the list, which is the path with '=' whichever way the
        // other two are ordered.
        QTest::newRow("local db in list order") << "LocalDB" << "2" << "/data/c=d.db";
        QTest::newRow("user text line") << "PDFUserText" << "2" << "Line = three";
        QTest::newRow("unchecked filter text") << "FilterOptions" << "IntUnder" << "not a number";
    }
    // clang-format on
    void writtenValueForms()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // One file serves every row.
        const QString path = m_dir.filePath(QStringLiteral("nondefault.INI"));
        // init removes only m_ini and its backup, so this file stays in place after the first row
        // and every later row reads it.
        if (!QFile::exists(path))
            QVERIFY(nonDefaultSettings().WriteIni(path, 2, 0));
        QCOMPARE(rawValueIn(path, section, key), std::optional<QString>(expected));
    }

    // m_ini was removed by init, so this is also a read of a file that does not exist, and it must
    // still succeed.
    void missingKeysGiveDefaults()
    {
        // A model that was read before keeps nothing of it, except the instruments.
        TSettings settings = nonDefaultSettings();
        // A fresh TSettings serves as the reference for the default of every field.
        const TSettings defaults;
        QVERIFY(settings.ReadIni(m_ini, 1));

        TSettings expected = defaults;
        // Reading keeps the instruments already in the list and only adds the ones from the file,
        // so they are the one part that is not reset.
        expected.aNetworkInstruments = nonDefaultSettings().aNetworkInstruments;
        compareSettings(settings, expected);

        // An existing file without the keys reads the same.
        TSettings fromEmptySections = read("[Window]\n[PDFOptions]\n[ChartOptions]\n[DBTBL_INT]\n");
        // Sections that are present but empty must give the same defaults as a missing file.
        compareSettings(fromEmptySections, defaults);
    }

    // clang-format off
    void defaultsAsWritten_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("window") << "Window" << "Width" << "800";
        QTest::newRow("headline") << "PDFOptions" << "Headline" << "%TITLE% - %NUMBER% - %FORMAT%";
        QTest::newRow("even lines") << "PDFOptions" << "EvenLines" << "clSilver";
        QTest::newRow("overload bold") << "PDFOptions" << "FontStyleBoldOverload" << "1";
        QTest::newRow("overload size") << "PDFOptions" << "FontSizeOverload" << "10";
        QTest::newRow("normal size") << "PDFOptions" << "FontSizeNormal" << "6";
        QTest::newRow("separator") << "CSVOptions" << "SeparationChar" << ";";
        QTest::newRow("filter over") << "FilterOptions" << "PeakOver" << "-80.0";
        QTest::newRow("filter under") << "FilterOptions" << "LoUnder" << "0.0";
        QTest::newRow("left axis") << "ChartOptions" << "LeftAxisMin" << "-80";
        QTest::newRow("peak colour") << "ChartOptions" << "PeakColor" << "16711680";
        QTest::newRow("short-term colour") << "ChartOptions" << "STMaxColor" << "33023";
        QTest::newRow("cursor 2 level") << "ChartOptions" << "Cursor2Level" << "-60";
        QTest::newRow("cursor 1 name") << "ChartOptions" << "Cursor1Name" << "Cursor 1.";
        QTest::newRow("sync clock") << "TCOptions" << "SyncRTC" << "1";
        QTest::newRow("max level") << "DBTBL_STMIN" << "MaxLevel" << "-6";
        QTest::newRow("min colour") << "DBTBL_Peak" << "MinCL" << "8388736";
        QTest::newRow("current port") << "CurrentNetwork" << "Port" << "0";
        QTest::newRow("net finder") << "CurrentNetwork" << "NetFinderName" << "1";
        QTest::newRow("ask session info") << "Configuration" << "AskSessionInfo" << "1";
        QTest::newRow("peak channel") << "Advanced" << "EnablePeakChannel" << "1";
        QTest::newRow("short-term min") << "Advanced" << "EnableShortTermMin" << "0";
        QTest::newRow("user text first line") << "PDFUserText" << "0" << "Orvane Audio Measurement";
        QTest::newRow("user text last line") << "PDFUserText" << "10" << "Orvane - loudness you can prove.";
    }
    // clang-format on
    void defaultsAsWritten()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString path = m_dir.filePath(QStringLiteral("defaults.INI"));
        // ReadIni on a missing path succeeds with defaults, and WriteIni then writes every default
        // once; later rows read the same file.
        if (!QFile::exists(path)) {
            TSettings settings;
            QVERIFY(settings.ReadIni(path, 1));
            QVERIFY(settings.WriteIni(path, 1, 0));
        }
        QCOMPARE(rawValueIn(path, section, key), std::optional<QString>(expected));
    }

    void defaultUserTextHasElevenLines()
    {
        // DefaultUserText is the list used when the PDFUserText section is missing, as
        // userTextLines checks.
        const QStringList lines = TSettings::DefaultUserText();
        QCOMPARE(lines.size(), 11);
        for (int empty : {3, 6, 7, 8, 9})
            QVERIFY(lines[empty].isEmpty());
        for (int filled : {0, 1, 2, 4, 5, 10})
            QVERIFY(!lines[filled].isEmpty());
    }

    void namesIgnoreLetterCase()
    {
        // Section names, key names and colour names are written in upper, lower and mixed case,
        // and each must still be found.
        const TSettings s = read(
            "[WINDOW]\nwidth=1000\n[chartoptions]\nPEAKLINEWIDTH=4\n"
            "[pdfoptions]\nevenlines=CLRED\n[configuration]\nguilanguage=1\n");
        QCOMPARE(s.rWindow.iWidth, 1000);
        QCOMPARE(s.rChartOptions.iPeakLineWidth, 4);
        QCOMPARE(s.rPDFOptions.clEvenLines, Colors::clRed);
        QCOMPARE(s.iLNG, 1);
    }

    void untouchedContentSurvivesWrite()
    {
        // The text mixes foreign keys in a known section, a section the table does not know, a
        // section whose name is Instrument_ in another letter case, and an old LocalDB entry.
        writeFile(m_ini,
                  "; written by hand\n[Window]\nCustom=keep me\nX=5\n"
                  "[Plugins]\n; a comment\nFoo=bar\n"
                  "[instrument_3]\nHostName=hand.local\n"
                  "[LocalDB]\nold=/gone.db\n");
        TSettings s;
        QVERIFY(s.ReadIni(m_ini, 1));
        // The lower-case instrument_3 section is not read as an instrument.
        QCOMPARE(s.aNetworkInstruments.size(), 0);
        s.slLocalDB = {QStringLiteral("/new.db")};
        QVERIFY(s.WriteIni(m_ini, 1, 0));

        // Keys and sections that the model does not hold are kept through the write, comments
        // included.
        QCOMPARE(rawValue("Window", "Custom"), std::optional<QString>("keep me"));
        QCOMPARE(rawValue("Plugins", "Foo"), std::optional<QString>("bar"));
        QVERIFY(fileText(m_ini).contains("; a comment"));
        QCOMPARE(rawValue("instrument_3", "HostName"), std::optional<QString>("hand.local"));
        // LocalDB is rewritten as a whole, numbered from 0, so the key "old" is gone.
        QCOMPARE(rawValue("LocalDB", "old"), std::nullopt);
        QCOMPARE(rawValue("LocalDB", "0"), std::optional<QString>("/new.db"));
    }

    void localDatabasesSorted()
    {
        // Key names are not used for ordering, and "x" is read like a number. The value after the
        // first '=' keeps its own '='. The list comes back sorted.
        const TSettings s = read("[LocalDB]\n0=/z.db\n1=/A.db\nx=/m.db=2\n");
        QCOMPARE(s.slLocalDB, QStringList({"/A.db", "/m.db=2", "/z.db"}));
    }

    // clang-format off
    void monitorRule_data()
    {
        QTest::addColumn<int>("writtenMonitors");
        QTest::addColumn<int>("currentMonitors");
        QTest::addColumn<bool>("placedAtDefault");
        // Any difference between the stored and the current monitor count puts the window at its
        // default place and size.
        QTest::newRow("two then one") << 2 << 1 << true;
        QTest::newRow("one then two") << 1 << 2 << true;
        QTest::newRow("same desk") << 2 << 2 << false;
        // A stored count of 0 is taken as unknown, so the stored geometry is kept whatever the
        // current count.
        QTest::newRow("count unknown") << 0 << 3 << false;
    }
    // clang-format on
    void monitorRule()
    {
        QFETCH(int, writtenMonitors);
        QFETCH(int, currentMonitors);
        QFETCH(bool, placedAtDefault);
        const TSettings s = read("[Window]\nX=2000\nY=50\nWidth=900\nHeight=500\nMaximized=1\nMonitorCount="
                                     + QByteArray::number(writtenMonitors) + "\n",
                                 currentMonitors);
        // The maximised flag comes out true in both cases, from Maximized=1 in the text.
        const TWindowGeometry expected = placedAtDefault ? TWindowGeometry{10, 10, 800, 600, true}
                                                         : TWindowGeometry{2000, 50, 900, 500, true};
        QCOMPARE(s.rWindow, expected);
    }

    // When a window is maximised, its full-screen rectangle is not written; the X, Y, Width and
    // Height read earlier stay in the file.
    void maximisedWriteKeepsPlace()
    {
        writeFile(m_ini,
                  "[Window]\nX=100\nY=200\nWidth=300\nHeight=400\n"
                  "[ChartWindow]\nX=1\nY=2\nWidth=3\nHeight=4\n");
        TSettings s;
        QVERIFY(s.ReadIni(m_ini, 1));
        // Both windows take the same maximised rectangle, so the test can check that the write
        // leaves each window's own stored place.
        s.rWindow = {0, 0, 1920, 1080, true};
        s.rChartWindow = {0, 0, 1920, 1080, true};
        QVERIFY(s.WriteIni(m_ini, 1, 0));

        TSettings next;
        QVERIFY(next.ReadIni(m_ini, 1));
        // This is the place from the hand-written text, now with the maximised flag set.
        QCOMPARE(next.rWindow, (TWindowGeometry{100, 200, 300, 400, true}));
        QCOMPARE(next.rChartWindow, (TWindowGeometry{1, 2, 3, 4, true}));
    }

    // clang-format off
    void activePage_data()
    {
        QTest::addColumn<int>("selectedPage");
        QTest::addColumn<int>("expected");
        QTest::newRow("logging") << 0 << 0;
        QTest::newRow("database") << 1 << 1;
        // The page passed to WriteIni is stored only when it is 0 or 1; with 2 the stored 1 stays.
        QTest::newRow("chart tab keeps stored") << 2 << 1;
    }
    // clang-format on
    void activePage()
    {
        QFETCH(int, selectedPage);
        QFETCH(int, expected);
        TSettings s = read("[Window]\nActivePage=1\n");
        QCOMPARE(s.iActivePage, 1);
        // The third argument is the page to store, not the model field, which is why the value
        // read back can differ from the one passed.
        QVERIFY(s.WriteIni(m_ini, 1, selectedPage));
        QVERIFY(s.ReadIni(m_ini, 1));
        QCOMPARE(s.iActivePage, expected);
    }

    // clang-format off
    void numberTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("language");
        // Each text is used for both the width and the language; a width that cannot be read falls
        // back to 800, and a language that cannot be read falls back to 0.
        QTest::newRow("decimal") << QByteArray("1234") << 1234 << 0;
        // A leading '$' marks a hexadecimal number: $10 is 16.
        QTest::newRow("dollar hex") << QByteArray("$10") << 16 << 0;
        QTest::newRow("hex language") << QByteArray("0x1") << 1 << 1;
        QTest::newRow("0x hex") << QByteArray("0x1F") << 31 << 0;
        QTest::newRow("negative") << QByteArray("-5") << -5 << 0;
        // Text that is not a whole number, an empty value and a decimal fraction all give the
        // default.
        QTest::newRow("word") << QByteArray("abc") << 800 << 0;
        QTest::newRow("empty") << QByteArray("") << 800 << 0;
        QTest::newRow("decimal point") << QByteArray("5.5") << 800 << 0;
        // The number is beyond the 32-bit integer range, so it counts as unreadable and gives the
        // default.
        QTest::newRow("too big") << QByteArray("99999999999") << 800 << 0;
        // No range check is made on the language: 5 and -1 are kept as written.
        QTest::newRow("language 5") << QByteArray("5") << 5 << 0;
        QTest::newRow("language -1") << QByteArray("-1") << -1 << 0;
    }
    // clang-format on
    void numberTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, width);
        QFETCH(int, language);
        // One file sets both keys to the same text, so a single row checks both the width and the
        // language parsing.
        const TSettings s = read("[Window]\nWidth=" + text + "\n[Configuration]\nGUILanguage=" + text + "\n");
        QCOMPARE(s.rWindow.iWidth, width);
        QCOMPARE(s.iLNG, language);
    }

    void unreadableValuesGiveDefaults()
    {
        const TSettings s = read(
            "[DBTBL_Peak]\nMaxLevel=abc\nMinLevelL=-12,5\nMaxEnabled=2\n"
            "[DBTBL_INT]\nMaxLevel=inf\n"
            "[Advanced]\nEnablePeakLevel=abc\nEnableShortTermMin=-1\n");
        // "abc" and "inf" are not accepted as levels, and "-12,5" with a decimal comma is not
        // either, so each level takes its default: -6 for the maximum and -80 for the minimum.
        QCOMPARE(s.rTablePeakColorOptions.rMax.fLevel, -6.0);
        QCOMPARE(s.rTablePeakColorOptions.rMin.fLevel, -80.0);
        // MaxEnabled=2 comes out true.
        QVERIFY(s.rTablePeakColorOptions.rMax.bEnabled);
        QCOMPARE(s.rTableIntColorOptions.rMax.fLevel, -6.0);
        QVERIFY(s.DataOptions.bEnablePeakLevel);
        // -1 comes out true, although defaultsAsWritten shows that EnableShortTermMin is written
        // as 0 by default.
        QVERIFY(s.DataOptions.bEnableShortTermMin);
    }

    // clang-format off
    void lineWidths_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("peak");
        QTest::addColumn<int>("shortTerm");
        // A peak or integrated width of 0 or 12 is out of range and gives the default 1, which is
        // the value editingThroughTheKeyTable expects. The short-term width takes both 0 and 12 as
        // they are.
        QTest::newRow("zero") << 0 << 1 << 0;
        QTest::newRow("twelve") << 12 << 1 << 12;
        QTest::newRow("nine") << 9 << 9 << 9;
        QTest::newRow("one") << 1 << 1 << 1;
    }
    // clang-format on
    void lineWidths()
    {
        QFETCH(int, stored);
        QFETCH(int, peak);
        QFETCH(int, shortTerm);
        const QByteArray n = QByteArray::number(stored);
        const TSettings s = read("[ChartOptions]\nPeakLineWidth=" + n + "\nIntLineWidth=" + n + "\nSTMaxLineWidth=" + n
                                 + "\n");
        QCOMPARE(s.rChartOptions.iPeakLineWidth, peak);
        QCOMPARE(s.rChartOptions.iIntLineWidth, peak);
        QCOMPARE(s.rChartOptions.iSTMaxLineWidth, shortTerm);
    }

    void userTextLines()
    {
        // A line longer than the kept length, to show that it is cut rather than rejected.
        const QByteArray longLine(300, 'x');
        const TSettings s = read("[PDFUserText]\n1=second\n0=" + longLine + "\n");
        // Lines are ordered by key number, not by their order in the file, and a line is cut to
        // 255 characters.
        QCOMPARE(s.rPDFOptions.slUserText, QStringList({"second", QString(255, u'x')}));

        // With no PDFUserText section the default lines are used, and a write then puts them all
        // into the file.
        const TSettings withoutSection = read("[PDFOptions]\nHeadline=x\n");
        QCOMPARE(withoutSection.rPDFOptions.slUserText, TSettings::DefaultUserText());
        QVERIFY(withoutSection.WriteIni(m_ini, 1, 0));
        QCOMPARE(rawValue("PDFUserText", "4"), std::optional<QString>(TSettings::DefaultUserText()[4]));
        QCOMPARE(rawValue("PDFUserText", "3"), std::optional<QString>(QString()));
    }

    void keyTableNamesEachKeyOnce()
    {
        QSet<QString> seen;
        // Each pair is lowered into a section/key name, so two entries that differ only in letter
        // case would count as one name and fail.
        for (const TSettingsKey &entry : SettingsKeyTable()) {
            const QString section = QLatin1String(entry.sSection);
            const QString key = QLatin1String(entry.sKey);
            const QString name = section.toLower() + u'/' + key.toLower();
            QVERIFY2(!seen.contains(name), qPrintable(name));
            seen.insert(name);
            // The lookup ignores case in both the section and the key: an upper-case section and a
            // lower-case key find the same entry.
            QCOMPARE(FindSettingsKey(section.toUpper(), key.toLower()), &entry);
        }
        // Window/X is not in the key table, so the window geometry is read and written outside it.
        QCOMPARE(FindSettingsKey(QStringLiteral("Window"), QStringLiteral("X")), nullptr);
    }

    // An editor that sets fields through the table changes what the file holds.
    void editingThroughTheKeyTable()
    {
        const TSettingsKey *width = FindSettingsKey(QStringLiteral("ChartOptions"), QStringLiteral("PeakLineWidth"));
        const TSettingsKey *bold = FindSettingsKey(QStringLiteral("PDFOptions"), QStringLiteral("FontStyleBoldNormal"));
        const TSettingsKey *even = FindSettingsKey(QStringLiteral("PDFOptions"), QStringLiteral("EvenLines"));
        const TSettingsKey *user = FindSettingsKey(QStringLiteral("CurrentNetwork"), QStringLiteral("UserName"));
        QVERIFY(width && bold && even && user);
        // defaultValue and get return a TSettingsValue, which compares by both type and value: a
        // qint32 for a width and a TColor for a colour.
        QCOMPARE(width->defaultValue(), TSettingsValue(qint32(1)));
        QCOMPARE(even->defaultValue(), TSettingsValue(Colors::clSilver));
        QCOMPARE(even->form, TSettingsValueForm::ColorText);
        QCOMPARE(user->form, TSettingsValueForm::Credential);

        TSettings s;
        // set writes through to the model field, and for the bold key it sets one flag inside the
        // font style.
        width->set(s, qint32(5));
        bold->set(s, true);
        even->set(s, Colors::clAqua);
        user->set(s, QStringLiteral("operator"));
        QCOMPARE(s.rChartOptions.iPeakLineWidth, 5);
        QVERIFY(s.rPDFOptions.FontNormal.Style.testFlag(fsBold));
        QCOMPARE(bold->get(s), TSettingsValue(true));
        QVERIFY(s.WriteIni(m_ini, 1, 0));
        QCOMPARE(rawValue("ChartOptions", "PeakLineWidth"), std::optional<QString>("5"));
        QCOMPARE(rawValue("PDFOptions", "FontStyleBoldNormal"), std::optional<QString>("1"));
        QCOMPARE(rawValue("PDFOptions", "EvenLines"), std::optional<QString>("clAqua"));
        // A Credential key is not written as plain text.
        QVERIFY(rawValue("CurrentNetwork", "UserName") != std::optional<QString>("operator"));

        TSettings readBack;
        QVERIFY(readBack.ReadIni(m_ini, 1));
        // The file value is deciphered on read, so get returns the plain text that was set.
        QCOMPARE(user->get(readBack), TSettingsValue(QStringLiteral("operator")));
    }

    void blanksAtTheEndsSurvive()
    {
        TSettings s;
        // The values begin or end with a blank or a tab, or consist of nothing else, so trimming
        // on read would change them unless they are quoted.
        s.rCSVOptions.sCSVSeparationChar = QStringLiteral(" ");
        s.rCSVOptions.sCSVDecimalChar = QStringLiteral("\t");
        s.rPDFOptions.slUserText = {QStringLiteral("    indented"), QStringLiteral("\tTab first"),
                                    QStringLiteral("trailing \t "), QStringLiteral("   "), QString()};
        s.rPDFOptions.sUserImage = QStringLiteral("/home/me/logo .bmp ");
        // A value that starts and ends with a quote would lose its quotes on read unless it is
        // quoted again.
        s.rPDFOptions.sHeadline = QStringLiteral("\"Quoted\"");
        s.rChartOptions.sCursor1Name = QStringLiteral("\"");
        s.sDatabaseFileName = QStringLiteral(" /data/lead.db");
        QVERIFY(s.WriteIni(m_ini, 1, 0));

        TSettings readBack;
        QVERIFY(readBack.ReadIni(m_ini, 1));
        QCOMPARE(readBack.rCSVOptions, s.rCSVOptions);
        QCOMPARE(readBack.rPDFOptions.slUserText, s.rPDFOptions.slUserText);
        QCOMPARE(readBack.rPDFOptions.sUserImage, s.rPDFOptions.sUserImage);
        QCOMPARE(readBack.rPDFOptions.sHeadline, s.rPDFOptions.sHeadline);
        QCOMPARE(readBack.rChartOptions.sCursor1Name, s.rChartOptions.sCursor1Name);
        QCOMPARE(readBack.sDatabaseFileName, s.sDatabaseFileName);

        // Quotes only where the value needs them.
        QCOMPARE(rawValue("CSVOptions", "SeparationChar"), std::optional<QString>("\" \""));
        // The quote characters are not doubled: the value is just wrapped in one more pair.
        QCOMPARE(rawValue("PDFOptions", "Headline"), std::optional<QString>("\"\"Quoted\"\""));
        // A lone quote is not wrapped, since a single quote is read back as it stands.
        QCOMPARE(rawValue("ChartOptions", "Cursor1Name"), std::optional<QString>("\""));
        QCOMPARE(rawValue("PDFUserText", "4"), std::optional<QString>(QString()));
        // A blank inside the value does not need quotes; only blanks at the ends do.
        QCOMPARE(rawValue("ChartOptions", "Cursor2Name"), std::optional<QString>("Cursor 2."));
    }

    // clang-format off
    void valuesOfEarlierFiles_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("separator");
        // Reading trims blanks around the '=' and at the end of the line, then removes one pair of
        // surrounding quotes. A lone quote or a quote inside the value is left alone.
        QTest::newRow("plain") << QByteArray("SeparationChar=;") << ";";
        QTest::newRow("blanks around the equals sign") << QByteArray("SeparationChar = ; ") << ";";
        QTest::newRow("quoted blank") << QByteArray("SeparationChar=\" \"") << " ";
        QTest::newRow("quoted, blanks outside") << QByteArray("SeparationChar =  \"\t\"  ") << "\t";
        // An empty pair of quotes gives an empty separator rather than a quote character.
        QTest::newRow("empty quotes") << QByteArray("SeparationChar=\"\"") << "";
        QTest::newRow("one quote") << QByteArray("SeparationChar=\"") << "\"";
        QTest::newRow("quote inside") << QByteArray("SeparationChar=a\"b") << "a\"b";
    }
    // clang-format on
    void valuesOfEarlierFiles()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, separator);
        const TSettings s = read("[CSVOptions]\n" + line + "\n");
        QCOMPARE(s.rCSVOptions.sCSVSeparationChar, separator);
    }

    // A written value must never start a new line, or its text would be read back as a section and
    // a key.
    void lineBreaksCannotInjectKeys()
    {
        TSettings s;
        // The text mixes a plain line feed with a carriage return and line feed pair.
        s.rPDFOptions.sHeadline = QStringLiteral("Title\n[Window]\r\nX=9999");
        QVERIFY(s.WriteIni(m_ini, 1, 0));
        TSettings readBack;
        QVERIFY(readBack.ReadIni(m_ini, 1));
        // 10 is the default X, so no Window section was started by the headline's text.
        QCOMPARE(readBack.rWindow.iLeft, 10);
        // Each line-break character becomes one blank: "\n" gives one blank and "\r\n" gives two.
        QCOMPARE(readBack.rPDFOptions.sHeadline, QStringLiteral("Title [Window]  X=9999"));
    }

    void instrumentSections()
    {
        TSettings s;
        // An entry already in the list before the read; it must stay first.
        s.aNetworkInstruments = {{lsDisconnected,
                                  QStringLiteral("kept"),
                                  QStringLiteral("kept.local"),
                                  23,
                                  {},
                                  {},
                                  true,
                                  0,
                                  false,
                                  true,
                                  {}}};
        // The sections come in the order 7, 3, 2, 9. One is in lower case, and one has no host
        // name.
        writeFile(m_ini,
                  "[Instrument_7]\nInstName=Seven\nHostName=seven.local\nPort=2000\nSerialNumber=77\n"
                  "NetFinderName=0\nUserName=clear\n"
                  "[instrument_3]\nInstName=Lower\nHostName=lower.local\n"
                  "[Instrument_2]\nInstName=Two\nHostName=two.local\n"
                  "[Instrument_9]\nInstName=No host\n");
        QVERIFY(s.ReadIni(m_ini, 1));

        // The kept entry plus Instrument_7, Instrument_2 and Instrument_9, in file order. The
        // lower-case instrument_3 is not read.
        QCOMPARE(s.aNetworkInstruments.size(), 4);
        QCOMPARE(s.aNetworkInstruments[0].sInstrumentName, QStringLiteral("kept"));
        // Seven is at index 1 and Two at index 2, so instruments are appended in the order of the
        // file, not by section number.
        const TInstrumentInfo &seven = s.aNetworkInstruments[1];
        QCOMPARE(seven.sInstrumentName, QStringLiteral("Seven"));
        QCOMPARE(seven.iPort, 2000);
        QCOMPARE(seven.iSerialNo, 77);
        QVERIFY(!seven.bNetFinderName);
        QCOMPARE(seven.sUserName, QStringLiteral("clear"));
        QVERIFY(seven.bValid);
        QCOMPARE(s.aNetworkInstruments[2].sInstrumentName, QStringLiteral("Two"));
        // Keys missing from a section take the defaults: port 23 and the net finder name enabled.
        QCOMPARE(s.aNetworkInstruments[2].iPort, 23);
        QVERIFY(s.aNetworkInstruments[2].bNetFinderName);
        // The section without HostName is read but marked as not valid.
        QVERIFY(!s.aNetworkInstruments[3].bValid);

        // The second entry is removed: the sections keep the list positions.
        s.aNetworkInstruments[1].bValid = false;
        // Sections are named by list position, and entries that are not valid are left out without
        // renumbering the rest.
        QVERIFY(s.WriteIni(m_ini, 1, 0));
        // The remaining Instrument_ sections read earlier are replaced. The lower-case
        // instrument_3, not read as an instrument, is kept as foreign content.
        QVERIFY(hasSection("Instrument_0"));
        QVERIFY(!hasSection("Instrument_1"));
        QVERIFY(hasSection("Instrument_2"));
        QVERIFY(!hasSection("Instrument_3"));
        QVERIFY(!hasSection("Instrument_7"));
        QVERIFY(!hasSection("Instrument_9"));
        QVERIFY(hasSection("instrument_3"));

        TSettings next;
        QVERIFY(next.ReadIni(m_ini, 1));
        // Only the valid entries, kept and Two, are read back.
        QCOMPARE(next.aNetworkInstruments.size(), 2);
        QCOMPARE(next.aNetworkInstruments[0].sInstrumentName, QStringLiteral("kept"));
        QCOMPARE(next.aNetworkInstruments[1].sInstrumentName, QStringLiteral("Two"));
    }

    void instrumentNotLostToOtherLetterCase()
    {
        // The lower-case section has the same number as the one the write will produce, plus a key
        // that the model does not know.
        writeFile(m_ini, "[instrument_0]\nHostName=by.hand\nNote=mine\n");
        TSettings s;
        QVERIFY(s.ReadIni(m_ini, 1));
        s.aNetworkInstruments = {{lsDisconnected,
                                  QStringLiteral("Desk"),
                                  QStringLiteral("desk.local"),
                                  23,
                                  {},
                                  {},
                                  true,
                                  0,
                                  false,
                                  true,
                                  {}}};
        // The write takes over the existing section in another letter case, instead of adding a
        // second one beside it.
        QVERIFY(s.WriteIni(m_ini, 1, 0));

        TSettings next;
        QVERIFY(next.ReadIni(m_ini, 1));
        QCOMPARE(next.aNetworkInstruments.size(), 1);
        QCOMPARE(next.aNetworkInstruments[0].sHostName, QStringLiteral("desk.local"));
        // The section now has the name Instrument_0, in the form that rawValue matches with case,
        // and the hand-written key is still in it.
        QCOMPARE(rawValue("Instrument_0", "Note"), std::optional<QString>("mine"));
    }

    void sharedPasswordStoredDifferently()
    {
        TSettings s;
        const TInstrumentInfo entry{lsDisconnected,
                                    QStringLiteral("A"),
                                    QStringLiteral("a.local"),
                                    23,
                                    QStringLiteral("admin"),
                                    QStringLiteral("same"),
                                    true,
                                    0,
                                    false,
                                    true,
                                    QString()};
        // Both entries carry the same password.
        s.aNetworkInstruments = {entry, entry};
        QVERIFY(s.WriteIni(m_ini, 1, 0));
        const auto first = rawValue("Instrument_0", "Password");
        const auto second = rawValue("Instrument_1", "Password");
        QVERIFY(first && second);
        // The same password gives different text in each section, and neither is the plain
        // password, yet both read back to it.
        QVERIFY(*first != *second);
        QVERIFY(*first != QStringLiteral("same"));

        TSettings next;
        QVERIFY(next.ReadIni(m_ini, 1));
        QCOMPARE(next.aNetworkInstruments[0].sPassword, QStringLiteral("same"));
        QCOMPARE(next.aNetworkInstruments[1].sPassword, QStringLiteral("same"));
    }

    void clearCredentialLogged()
    {
        // The password is not in the enciphered form; the read still succeeds and takes it as it
        // stands.
        writeFile(m_ini, "[CurrentNetwork]\nUserName=user\nPassword=abc1234\nValid=1\nPort=23\n");
        QStringList log;
        TSettings s;
        QVERIFY(s.ReadIni(m_ini, 1, [&log](LogLevel, const QString &line) { log.append(line); }));
        QCOMPARE(s.rActiveNetworkCFG.sPassword, QStringLiteral("abc1234"));
        QCOMPARE(s.rActiveNetworkCFG.sUserName, QStringLiteral("user"));
        QVERIFY(s.rActiveNetworkCFG.bValid);
        // The fourth argument to ReadIni receives each log line; exactly one line is produced.
        QCOMPARE(log, QStringList({"Decrypt Error: abc1234"}));
    }

    // clang-format off
    void colourTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint32>("value");
        // A colour name matches with or without letter case, but only as the whole text.
        QTest::newRow("name") << QByteArray("clMoneyGreen") << true << 0xC0DCC0u;
        QTest::newRow("name any case") << QByteArray("CLSKYBLUE") << true << 0xF0CAA6u;
        // $ with eight hexadecimal digits gives the value as written, the top byte included.
        QTest::newRow("dollar hex") << QByteArray("$00FF8000") << true << 0xFF8000u;
        QTest::newRow("system colour") << QByteArray("$FF000010") << true << 0xFF000010u;
        QTest::newRow("system colour name") << QByteArray("clBtnFace") << true << 0xFF00000Fu;
        QTest::newRow("system colour name any case") << QByteArray("CLWINDOW") << true << 0xFF000005u;
        QTest::newRow("no colour") << QByteArray("clNone") << true << 0x1FFFFFFFu;
        QTest::newRow("default colour") << QByteArray("clDefault") << true << 0x20000000u;
        // Names with extra letters, unknown names and an empty value make ReadIni return false.
        QTest::newRow("name with a suffix") << QByteArray("clBtnFaces") << false << 0u;
        // Decimal and 0x forms are accepted as well.
        QTest::newRow("decimal") << QByteArray("255") << true << 0xFFu;
        QTest::newRow("0x hex") << QByteArray("0x808080") << true << 0x808080u;
        QTest::newRow("unknown name") << QByteArray("pink") << false << 0u;
        QTest::newRow("empty") << QByteArray("") << false << 0u;
    }
    // clang-format on
    void colourTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(quint32, value);
        // Headline before the colour and LF after it show how far the read went.
        writeFile(m_ini, "[PDFOptions]\nHeadline=read first\nOddLines=" + text + "\n[CSVOptions]\nLF=0\n");
        TSettings s;
        // An unreadable colour makes the whole read return false.
        QCOMPARE(s.ReadIni(m_ini, 1), valid);
        // Steps before the failure stay done, those after it are not.
        QCOMPARE(s.rPDFOptions.sHeadline, QStringLiteral("read first"));
        // LF=0 is applied only when the read got past the colour. Otherwise bCSVLF keeps its
        // default, which this check shows to be true.
        QCOMPARE(s.rCSVOptions.bCSVLF, !valid);
        if (valid)
            QCOMPARE(s.rPDFOptions.clOddLines.value, value);
    }

    void fileWithSystemColourNamesReads()
    {
        const TSettings s = read(
            "[PDFOptions]\nEvenLines=clBtnFace\nOddLines=clWindow\n"
            "FontColorNormal=clWindowText\nFontColorOverload=clNone\n"
            "[CSVOptions]\nLF=0\n[Configuration]\nGUILanguage=1\n");
        // System colour names read as the values with the top byte set that colourTexts lists for
        // them.
        QCOMPARE(s.rPDFOptions.clEvenLines, TColor(0xFF00000F));
        QCOMPARE(s.rPDFOptions.clOddLines, TColor(0xFF000005));
        QCOMPARE(s.rPDFOptions.FontNormal.Color, TColor(0xFF000008));
        QCOMPARE(s.rPDFOptions.FontOverload.Color, Colors::clNone);
        QVERIFY(!s.rCSVOptions.bCSVLF);
        QCOMPARE(s.iLNG, 1);

        // Written back in the number form, which reads as the same colour.
        QVERIFY(s.WriteIni(m_ini, 1, 0));
        // The name is not written back; the $ form with eight hexadecimal digits is written
        // instead.
        QCOMPARE(rawValue("PDFOptions", "EvenLines"), std::optional<QString>("$FF00000F"));
        TSettings readBack;
        QVERIFY(readBack.ReadIni(m_ini, 1));
        QCOMPARE(readBack.rPDFOptions, s.rPDFOptions);
    }

    void badColourRecovery()
    {
        // The text holds an unknown colour and a language key that ReadIni applies before it
        // stops.
        const QByteArray first = "[PDFOptions]\nEvenLines=pink\n[Configuration]\nGUILanguage=1\n";
        const QString backup = m_ini + QStringLiteral(".BAK");
        writeFile(m_ini, first);
        TSettings s;
        QVERIFY(!s.ReadIni(m_ini, 1));
        // The failed read still kept the language read before the bad colour.
        QCOMPARE(s.iLNG, 1);
        // Recovery moves the damaged file to the .BAK path, leaves no settings file, and resets
        // the model to defaults.
        QVERIFY(s.RecoverFromFailedRead(m_ini, 1));
        QCOMPARE(fileText(backup), first);
        QVERIFY(!QFile::exists(m_ini));
        // The language read before the failure is gone, and the bad colour is at its default.
        QCOMPARE(s.iLNG, 0);
        QCOMPARE(s.rPDFOptions.clEvenLines, Colors::clSilver);

        // A second damaged file does not replace the first backup.
        writeFile(m_ini, "[PDFOptions]\nOddLines=rose\n");
        TSettings again;
        // This file fails too, but recovery does not overwrite the backup that already exists.
        QVERIFY(!again.ReadIni(m_ini, 1));
        QVERIFY(again.RecoverFromFailedRead(m_ini, 1));
        // The backup still holds the first damaged text, and the second file is removed all the
        // same.
        QCOMPARE(fileText(backup), first);
        QVERIFY(!QFile::exists(m_ini));
    }

    // The file holds the credentials: whatever the umask or the mode of the file it
    // replaces, it is its owner's alone, and so is the backup of a damaged one.
    // clang-format off
    void fileIsTheOwnersAlone_data()
    {
        QTest::addColumn<int>("earlierMode");
        QTest::addColumn<int>("mask");
        QTest::newRow("new file") << -1 << 0022;
        QTest::newRow("new file, umask allowing everything") << -1 << 0000;
        QTest::newRow("earlier file readable by everyone") << 0644 << 0022;
    }
    // clang-format on
    void fileIsTheOwnersAlone()
    {
        QFETCH(int, earlierMode);
        QFETCH(int, mask);
        // ScopedUmask sets the process umask for the scope of this test and sets it back
        // afterwards.
        const ScopedUmask umask(mode_t(mask) & 0777);
        if (earlierMode >= 0) {
            writeFile(m_ini, "[Configuration]\nGUILanguage=1\n");
            QVERIFY(::chmod(QFile::encodeName(m_ini).constData(), mode_t(earlierMode)) == 0);
        }
        TSettings s;
        s.rActiveNetworkCFG.sPassword = QStringLiteral("secret");
        QVERIFY(s.WriteIni(m_ini, 1, 0));
        // The new file ends up with mode 600 whatever the umask or the mode of the file it
        // replaces.
        QCOMPARE(fileMode(m_ini), QStringLiteral("600"));

        writeFile(m_ini, "[PDFOptions]\nEvenLines=pink\n");
        QVERIFY(::chmod(QFile::encodeName(m_ini).constData(), 0644) == 0);
        QVERIFY(!s.ReadIni(m_ini, 1));
        QVERIFY(s.RecoverFromFailedRead(m_ini, 1));
        // The backup made from a file with mode 644 also ends up with mode 600.
        QCOMPARE(fileMode(m_ini + QStringLiteral(".BAK")), QStringLiteral("600"));
    }

    // A logger on a server has no secret store: the passwords stay in the file,
    // enciphered as they always were, and the log says why.
    void passwordsStayInTheFileWithoutASecretStore()
    {
        // One entry with a password, used both as an instrument and as the active configuration.
        TSettings s;
        TInstrumentInfo entry;
        entry.sHostName = QStringLiteral("a.studio");
        entry.sPassword = QStringLiteral("alpha");
        entry.bValid = true;
        s.aNetworkInstruments = {entry};
        s.rActiveNetworkCFG = entry;
        QStringList log;
        // Each log line ends with '|' and the level number, so the test can check the level as
        // well as the text.
        StoredPasswords passwords(
            s, [&log](LogLevel level, const QString &line) { log << line + u'|' + QString::number(int(level)); });
        SettingsWriter writer(passwords);
        // The pause function is replaced so that it asks for no wait, and the write finishes
        // without delay.
        const ScopedCredentialPause noPause([](std::chrono::milliseconds) { return std::chrono::milliseconds(0); });
        // write returns before the file is saved; the result comes later through the written
        // signal, with a bool as its first argument.
        QSignalSpy written(&writer, &SettingsWriter::written);
        QVERIFY(writer.write(s, m_ini, 1, 0));
        // wait runs the event loop until the signal arrives or its timeout runs out.
        QVERIFY(written.wait());
        QCOMPARE(written.first().first().toBool(), true);

        // With no secret store, no PasswordRef keys are written, and the passwords go into the
        // file in enciphered form.
        QVERIFY(!rawValue("Instrument_0", "PasswordRef"));
        QVERIFY(!rawValue("CurrentNetwork", "PasswordRef"));
        TSettings readBack;
        QVERIFY(readBack.ReadIni(m_ini, 1));
        QCOMPARE(readBack.aNetworkInstruments[0].sPassword, QStringLiteral("alpha"));
        QCOMPARE(readBack.rActiveNetworkCFG.sPassword, QStringLiteral("alpha"));
        // One line covers both passwords. The check on the end of the text includes the level, 3.
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().startsWith(QStringLiteral("No secret store took the passwords (")),
                 qPrintable(log.first()));
        QVERIFY(log.first().endsWith(
            QStringLiteral("): they stay enciphered in the settings file, which only its owner may read.|3")));
    }

    // A write asked for while the one before still waited on its pause was refused, and
    // the change it held was lost with it.
    void writeAskedDuringAWriteFollowsIt()
    {
        TSettings s;
        StoredPasswords passwords(s, [](LogLevel, const QString &) {});
        SettingsWriter writer(passwords);
        // Each write waits 50 ms in the pause, so the next two requests arrive while the first one
        // is still waiting.
        const ScopedCredentialPause pause([](std::chrono::milliseconds) { return std::chrono::milliseconds(50); });
        QSignalSpy written(&writer, &SettingsWriter::written);
        QVERIFY(writer.write(s, m_ini, 1, 0));
        TSettings changed = s;
        changed.iLNG = 1;
        // The second and third requests come before the first is written; only the last of them is
        // carried out.
        QVERIFY(writer.write(changed, m_ini, 1, 0));
        changed.rChartOptions.bPeakEnabled = !s.rChartOptions.bPeakEnabled;
        QVERIFY(writer.write(changed, m_ini, 1, 0));

        // The newest holds every change before it: two writes of the file.
        QTRY_COMPARE(written.count(), 2);
        // The two signals are for the first request and for the newest. The middle request is not
        // written on its own, and its change reaches the file through the newest request.
        QCOMPARE(written.at(0).at(0).toBool(), true);
        QCOMPARE(written.at(1).at(0).toBool(), true);
        TSettings readBack;
        QVERIFY(readBack.ReadIni(m_ini, 1));
        QCOMPARE(readBack.iLNG, 1);
        QCOMPARE(readBack.rChartOptions.bPeakEnabled, changed.rChartOptions.bPeakEnabled);
    }

    // The server is kept as its URL, its password enciphered beside it; a station
    // without one gets no section.
    void databaseServerSection()
    {
        TSettings s;
        QVERIFY(s.WriteIni(m_ini, 1, 0));
        // An empty server gives no section at all.
        QVERIFY(!hasSection(QStringLiteral("DatabaseServer")));

        const QString url = QStringLiteral("postgresql://logger@db.example:5432/archive?sslmode=require");
        s.sDatabaseServer = url;
        s.sDatabaseServerPassword = QStringLiteral("alpha beta");
        QVERIFY(s.WriteIni(m_ini, 1, 0));
        // The URL is written as it stands; its ':', '/', '?' and '=' need no quoting.
        QCOMPARE(rawValue("DatabaseServer", "URL"), std::optional<QString>(url));
        const std::optional<QString> stored = rawValue("DatabaseServer", "Password");
        QVERIFY(stored && !stored->contains(QStringLiteral("alpha")));
        // DecryptCredential reverses the enciphered form that WriteIni put in the file.
        QCOMPARE(DecryptCredential(*stored).sCredential, QStringLiteral("alpha beta"));
        TSettings readBack;
        QVERIFY(readBack.ReadIni(m_ini, 1));
        QCOMPARE(readBack.sDatabaseServer, url);
        QCOMPARE(readBack.sDatabaseServerPassword, QStringLiteral("alpha beta"));

        readBack.sDatabaseServer.clear();
        QVERIFY(readBack.WriteIni(m_ini, 1, 0));
        // Clearing the URL removes the section on the next write, together with its password.
        QVERIFY(!hasSection(QStringLiteral("DatabaseServer")));
    }

    void unreadableFileFails()
    {
        writeFile(m_ini, "[Window]\nX=1\n");
        // The owner can write but not read, which makes ReadIni fail.
        QFile::setPermissions(m_ini, QFileDevice::WriteOwner);
        QFile probe(m_ini);
        // If the file can still be opened, for example by a user who can read any file, the test
        // cannot make a read fail and is skipped.
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("Running with rights that read any file.");
        TSettings s;
        QVERIFY(!s.ReadIni(m_ini, 1));
        // Writing over it would lose what it holds.
        QVERIFY(!s.WriteIni(m_ini, 1, 0));
        // Read permission is restored so that fileText can check that the text is unchanged.
        QFile::setPermissions(m_ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(fileText(m_ini), QByteArray("[Window]\nX=1\n"));
    }

    void settingsLocation()
    {
        // In test mode QStandardPaths gives test directories, so the real settings of the user
        // running the test are not touched.
        QStandardPaths::setTestModeEnabled(true);
        const QString path = SettingsLocation::settingsFile();
        // settingsFile returns a path that ends in the organisation folder, the application folder
        // and the file name, and it creates the folder too, as the next line checks.
        QVERIFY(path.endsWith(QStringLiteral("/Orvane/VexoLogging/VexoLogging.INI")));
        QVERIFY(QFileInfo(path).dir().exists());
        // The folder created by settingsFile is removed so that the run leaves nothing behind.
        QDir(QFileInfo(path).dir()).removeRecursively();
    }
};

// A main function that needs no GUI, which is enough for tests that use no widgets.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"

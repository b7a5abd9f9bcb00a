// The CSV file byte for byte: the information block, the line ends, the separator
// after every value, the decimal conversion of header and cells, the labels of the
// language, Latin-1 on disk, and a target that cannot be written.

#include "ExportFixture.h"

#include "browse/SessionCells.h"
#include "browse/SessionTexts.h"
#include "export/CsvExport.h"
#include "text/MessageCatalogue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Registering both option structs as metatypes lets QTest::addColumn and QFETCH carry them as data
// columns; without it those templates do not compile for these types.
Q_DECLARE_METATYPE(TCSVOptions)
Q_DECLARE_METATYPE(TDataOptions)

namespace {

// Swaps the single shortterm column for its max and min columns, so the header gains "Shortterm
// Max." and "Shortterm Min." between Peak Level and Integrating, and each row gains two cells, as
// the "header converted" row shows.
TDataOptions minMaxColumns()
{
    TDataOptions options;
    options.bEnableShortTerm = false;
    options.bEnableShortTermMax = true;
    options.bEnableShortTermMin = true;
    return options;
}

// Expected bytes are encoded the way the file is written. QString::toLatin1 turns each character
// outside Latin-1 into "?", so an expected line with such a character carries "?" too.
QByteArray latin1(const QString &text)
{
    return text.toLatin1();
}

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void bytes_data()
    {
        QTest::addColumn<TCSVOptions>("options");
        QTest::addColumn<TDataOptions>("dataOptions");
        QTest::addColumn<int>("iLNG");
        // The first eight lines of the block (without line ends); empty when it is off.
        QTest::addColumn<QStringList>("blockHead");
        QTest::addColumn<QString>("data");

        // The first eight block lines for English: label, separator and value. "Live, studio 2"
        // stays unquoted because its comma is not the separator.
        const QStringList english = {"Show Title.:;Evening News", "Show Number.:;42", "Operator Name.:;Åse Ørsted",
                                     "Format.:;HD 25i",           "TC Start.:;10:00:00:00", "TC End.:;10:00:01:00",
                                     "Notes.:;Live, studio 2",    "Instrument Type.:;LM6"};
        TCSVOptions defaults;
        // With the defaults the separator is ";", the decimal text is "," and lines end in CR LF.
        // Every value, the last included, is followed by the separator, so each line ends ";\r\n".
        // For example, -1.0 becomes "-1,0".
        QTest::newRow("defaults") << defaults << TDataOptions{} << 0 << english
                                  << "#;Timecode;Peak Channel;Peak Level;Shortterm;Integrating;\r\n"
                                     "1;10:00:00:00;2;-1,0;-15,0;-23,0;\r\n"
                                     "2;10:00:01:00;0;-2,0;-15,5;-23,1;\r\n";

        // Only the CR is turned off, so every line ends in a lone LF.
        TCSVOptions lfOnly = defaults;
        lfOnly.bCSVCR = false;
        QTest::newRow("LF only") << lfOnly << TDataOptions{} << 0 << english
                                 << "#;Timecode;Peak Channel;Peak Level;Shortterm;Integrating;\n"
                                    "1;10:00:00:00;2;-1,0;-15,0;-23,0;\n2;10:00:01:00;0;-2,0;-15,5;-23,1;\n";
        // Only the LF is turned off, so every line ends in a lone CR.
        TCSVOptions crOnly = defaults;
        crOnly.bCSVLF = false;
        QTest::newRow("CR only") << crOnly << TDataOptions{} << 0 << english
                                 << "#;Timecode;Peak Channel;Peak Level;Shortterm;Integrating;\r"
                                    "1;10:00:00:00;2;-1,0;-15,0;-23,0;\r2;10:00:01:00;0;-2,0;-15,5;-23,1;\r";
        // With both line ends off, the header and rows run together. The block still ends each
        // line in CR LF, because bytes() builds it with "\r\n" whatever the options say.
        TCSVOptions noLineEnds = lfOnly;
        noLineEnds.bCSVLF = false;
        QTest::newRow("no line ends, block keeps CR LF")
            << noLineEnds << TDataOptions{} << 0 << english
            << "#;Timecode;Peak Channel;Peak Level;Shortterm;Integrating;"
               "1;10:00:00:00;2;-1,0;-15,0;-23,0;2;10:00:01:00;0;-2,0;-15,5;-23,1;";

        // The header passes the conversion too: "Shortterm Max." ends in the decimal text.
        QTest::newRow("header converted") << defaults << minMaxColumns() << 0 << english
                                          << "#;Timecode;Peak Channel;Peak Level;Shortterm Max,;Shortterm Min,;"
                                             "Integrating;\r\n"
                                             "1;10:00:00:00;2;-1,0;-15,0;-30,0;-23,0;\r\n"
                                             "2;10:00:01:00;0;-2,0;-15,5;-31,0;-23,1;\r\n";
        // Tab separator, point as the decimal text, and the block turned off, so the file starts
        // at the header. "Shortterm Max." keeps its point because the conversion puts "." back as
        // ".".
        TCSVOptions tabAndPoint = defaults;
        tabAndPoint.sCSVSeparationChar = QStringLiteral("\t");
        tabAndPoint.sCSVDecimalChar = QStringLiteral(".");
        tabAndPoint.bCSVSessionInfo = false;
        QTest::newRow("tab, point, no block")
            << tabAndPoint << minMaxColumns() << 0 << QStringList()
            << "#\tTimecode\tPeak Channel\tPeak Level\tShortterm Max.\tShortterm Min.\tIntegrating\t\r\n"
               "1\t10:00:00:00\t2\t-1.0\t-15.0\t-30.0\t-23.0\t\r\n2\t10:00:01:00\t0\t-2.0\t-15.5\t-31.0\t-23.1\t\r\n";
        // The decimal text equals the separator, so "-1,0" is written as "-1;0" with no quoting.
        // The data lines then hold more fields than the header, and the expected bytes pin that.
        TCSVOptions semicolonDecimal = defaults;
        semicolonDecimal.sCSVDecimalChar = QStringLiteral(";");
        semicolonDecimal.bCSVSessionInfo = false;
        QTest::newRow("decimal text equal to the separator")
            << semicolonDecimal << TDataOptions{} << 0 << QStringList()
            << "#;Timecode;Peak Channel;Peak Level;Shortterm;Integrating;\r\n"
               "1;10:00:00:00;2;-1;0;-15;0;-23;0;\r\n2;10:00:01:00;0;-2;0;-15;5;-23;1;\r\n";

        // iLNG 1 turns the block labels and column headers Danish, while "Shortterm" and the
        // values stay as in English.
        QTest::newRow("Danish") << defaults << TDataOptions{} << 1
                                << QStringList{"Programtitel.:;Evening News", "Programnummer.:;42",
                                               "Operatørnavn.:;Åse Ørsted", "Format.:;HD 25i",
                                               "TC Start.:;10:00:00:00", "TC Stop.:;10:00:01:00",
                                               "Noter.:;Live, studio 2", "Instrumenttype.:;LM6"}
                                << "#;Tidskode;Peak-kanal;Peak-niveau;Shortterm;Integreret;\r\n"
                                   "1;10:00:00:00;2;-1,0;-15,0;-23,0;\r\n"
                                   "2;10:00:01:00;0;-2,0;-15,5;-23,1;\r\n";
    }
    // clang-format on

    void bytes()
    {
        QFETCH(TCSVOptions, options);
        QFETCH(TDataOptions, dataOptions);
        QFETCH(int, iLNG);
        QFETCH(QStringList, blockHead);
        QFETCH(QString, data);

        // The fixture gives two samples, which match the two data lines in each row's data.
        const TLoadedSession session = ExportFixture::inMemory(2);
        // The texts are built with the same data options and language as the export, so the
        // configuration lines read back below match what the export wrote.
        const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, dataOptions, iLNG);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("session.CSV"));
        // A successful export returns true; unwritableTarget checks the false case.
        QVERIFY(CsvExport::ExportSessionCSV(file, session, texts, dataOptions, options, iLNG));

        QByteArray expected;
        // An empty blockHead stands for a block that is turned off, and then expected starts
        // directly with the data.
        if (!blockHead.isEmpty()) {
            QStringList block = blockHead;
            // The configuration lines: label, separator and the value as the grid shows it.
            for (int row = 2; row < texts.configuration.size(); ++row)
                block << texts.configuration.at(row).sLabel + ";" + texts.configuration.at(row).sValue;
            // 18 lines are the eight head lines plus configuration rows 2 onward, which means
            // configuration holds 12 entries. Rows 0 and 1 do not appear in the block.
            QCOMPARE(block.size(), 18);
            // The block is joined and closed with CR LF, independent of the line-end options being
            // tested.
            expected = latin1(block.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        }
        // The data follows the block directly, with no blank line between them.
        expected += latin1(data);

        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The whole file must match byte for byte, so any stray or missing separator or line end
        // fails.
        QCOMPARE(written.readAll(), expected);
    }

    // Every data cell is the grid's text, decimal-converted: values that round, ties,
    // a negative zero, a level seen twice and a timecode outside Latin-1.
    void cellsAsTheGridShowsThem_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("timeCode");
        // clang-format off
        QTest::newRow("rounds down")     << -23.44 << 0  << "10:00:00:00";
        QTest::newRow("rounds up")       << -23.46 << 3  << "23:59:59:00";
        QTest::newRow("tie")             << 0.25   << -1 << "00:00:00:00";
        // -0.04 can round to a negative zero; whatever text the grid shows for it is what the file
        // must hold.
        QTest::newRow("negative zero")   << -0.04  << 12 << "01:02:03:04";
        // Extreme values: the largest int as the channel, a level with many digits, and a timecode
        // that contains both a point and a comma.
        QTest::newRow("large")           << 123456789.987 << 2147483647 << "x.y,z";
        // The timecode holds characters outside Latin-1, which become "?" both on disk and in
        // latin1().
        QTest::newRow("outside Latin-1") << -70.0  << 0  << QStringLiteral("10:00\u2236\u00d800");
        // clang-format on
    }

    void cellsAsTheGridShowsThem()
    {
        QFETCH(double, level);
        QFETCH(int, channel);
        QFETCH(QString, timeCode);

        TLoadedSession session;
        for (int i = 0; i < 2; ++i)
            session.samples.append(timeCode, level, level - 1.0, level - 2.0, level, channel);
        TDataOptions dataOptions = minMaxColumns();
        // Plain shortterm is switched back on next to its max and min, so every cell kind appears
        // in a column.
        dataOptions.bEnableShortTerm = true;
        const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, dataOptions, 0);
        TCSVOptions options;
        options.bCSVSessionInfo = false;
        // A decimal text of two characters shows that the conversion inserts a whole string, not a
        // single character.
        options.sCSVDecimalChar = QStringLiteral("<>");
        options.sCSVSeparationChar = QStringLiteral("|");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cells.csv"));
        QVERIFY(CsvExport::ExportSessionCSV(file, session, texts, dataOptions, options, 0));

        QByteArray expected;
        // Row -1 stands for the header line, taken from each column's catalogue entry in English
        // (language 0).
        for (int row = -1; row < session.samples.size(); ++row) {
            for (const DataSelection::TDataColumn &column : DataSelection::DataColumns(dataOptions)) {
                const QString text = row < 0 ? Catalogue::Text(column.iHeaderEntry, 0)
                                             : SessionCells::Text(session.samples, row, column.kind);
                // Header and cells pass through the same ConvertDecimalChar, and each is followed
                // by "|".
                expected += latin1(CsvExport::ConvertDecimalChar(text, options.sCSVDecimalChar) + "|");
            }
            // The default options end every line in CR LF.
            expected += "\r\n";
        }
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), expected);
    }

    // clang-format off
    void textsThatWouldSplitAFieldAreQuoted_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("titleLine");
        // A value containing the separator is wrapped in double quotes.
        QTest::newRow("separator")            << ";"  << "News; late"        << QByteArray("Show Title.:;\"News; late\"");
        // Quotes inside a value are doubled, and the value is then wrapped in quotes.
        QTest::newRow("double quotes")        << ";"  << "The \"Late\" News" << QByteArray("Show Title.:;\"The \"\"Late\"\" News\"");
        QTest::newRow("line end")             << ";"  << "News\r\nlate"      << QByteArray("Show Title.:;\"News\r\nlate\"");
        QTest::newRow("lone line feed")       << ";"  << "News\nlate"         << QByteArray("Show Title.:;\"News\nlate\"");
        // With a tab separator, ";" does not split a field, so the value stays unquoted; quoting
        // follows the separator in use.
        QTest::newRow("another separator's")  << "\t" << "News; late"        << QByteArray("Show Title.:\tNews; late");
        QTest::newRow("tab separator")        << "\t" << "News\tlate"        << QByteArray("Show Title.:\t\"News\tlate\"");
    }
    // clang-format on
    void textsThatWouldSplitAFieldAreQuoted()
    {
        QFETCH(QString, separator);
        QFETCH(QString, title);
        QFETCH(QByteArray, titleLine);
        TLoadedSession session = ExportFixture::inMemory(1);
        session.rSessionInfo.sShowTitle = title;
        TCSVOptions options;
        options.sCSVSeparationChar = separator;
        const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, {}, 0);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.csv"));
        QVERIFY(CsvExport::ExportSessionCSV(file, session, texts, {}, options, 0));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray contents = written.readAll();
        // The check also covers the start of the next line, which proves a quoted line end did not
        // break the following field. On failure it prints the first 80 bytes.
        QVERIFY2(contents.startsWith(titleLine + "\r\nShow Number.:" + separator.toLatin1() + "42\r\n"),
                 contents.left(80).constData());
    }

    // Latin-1 whatever the platform: letters it has are one byte, others become "?".
    void latin1OnDisk()
    {
        TLoadedSession session = ExportFixture::inMemory(1);
        // Ø exists in Latin-1 as one byte, 0xD8; Ω does not, and is written as "?".
        session.rSessionInfo.sShowTitle = QStringLiteral("Ørsted Ω 1");
        const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, {}, 0);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.csv"));
        QVERIFY(CsvExport::ExportSessionCSV(file, session, texts, {}, {}, 0));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // readLine stops after the LF, so the expected first line includes the CR LF.
        QVERIFY(written.readLine().startsWith(QByteArray("Show Title.:;\xD8rsted ? 1\r\n")));
    }

    // A session with holes in its record, one across midnight, in both languages:
    // spreadsheets and scripts read these files, so the verdict and its gaps add
    // nothing to them. The files beside this test were written by the export as it
    // stood before the verdict.
    void gapsLeaveTheFileAsItWas_data()
    {
        QTest::addColumn<int>("iLNG");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("English") << 0 << "data/csv/session-with-gaps.csv";
        QTest::newRow("Danish") << 1 << "data/csv/session-with-gaps-da.csv";
    }

    void gapsLeaveTheFileAsItWas()
    {
        QFETCH(int, iLNG);
        QFETCH(QString, fixture);
        // The session starts with no samples, and the five rows below are its whole record.
        TLoadedSession session = ExportFixture::inMemory(0);
        session.rSessionInfo.rLoudnessSetup.bValid = true;
        // These timecodes cross midnight and leave holes of seconds between some of the samples.
        const QStringList timeCodes = {"23:59:57:00", "23:59:58:00", "00:00:03:00", "00:00:04:00", "00:00:40:00"};
        for (int row = 0; row < timeCodes.size(); ++row)
            session.samples.append(timeCodes.at(row), ExportFixture::peakOf(row), ExportFixture::hiOf(row),
                                   ExportFixture::loOf(row), ExportFixture::intOf(row), ExportFixture::channelOf(row));
        // The statistics are computed again from the appended samples, so the texts and the file
        // reflect these five rows.
        session.statistics = TSessionStatistics::Compute(session.samples);
        const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, {}, iLNG);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("gaps.csv"));
        QVERIFY(CsvExport::ExportSessionCSV(file, session, texts, {}, {}, iLNG));

        QFile written(file);
        // QFINDTESTDATA finds the stored file relative to the test, so the run does not depend on
        // the working directory.
        QFile expected(QFINDTESTDATA(fixture));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(fixture));
        QCOMPARE(written.readAll(), expected.readAll());
    }

    void unwritableTarget()
    {
        const TLoadedSession session = ExportFixture::inMemory(1);
        const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, {}, 0);
        QTemporaryDir dir;
        // The parent folder does not exist, so the file cannot be created and the export returns
        // false.
        QVERIFY(!CsvExport::ExportSessionCSV(dir.filePath(QStringLiteral("missing/x.csv")), session, texts, {}, {}, 0));
        // The target is the temporary directory itself, which cannot be opened as a file.
        QVERIFY(!CsvExport::ExportSessionCSV(dir.path(), session, texts, {}, {}, 0));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since the export needs no widgets.
QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"

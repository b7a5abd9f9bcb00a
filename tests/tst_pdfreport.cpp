// The PDF session report read back as a reader sees it: page count and page numbers,
// the headline placeholders, the document information, the statistics strip, the
// column headers of the language, the footer links, the instrument description beside
// the user text, and the threshold colours of the data cells on a rendered page.

#include "ExportFixture.h"
#include "PdfReadBack.h"

#include "browse/SessionTexts.h"
#include "export/ExportOptions.h"
#include "export/PdfReport.h"
#include "settings/SettingsFile.h"
#include "text/JulianDate.h"
#include "verdict/LoudnessProfiles.h"

#include <QTest>

#include <algorithm>

namespace {

QString writeReport(const QTemporaryDir &dir, const TLoadedSession &session, const TExportOptions &options)
{
    const QString file = dir.filePath(QStringLiteral("report.PDF"));
    const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, options.DataOptions,
                                                    options.iLNG);
    if (!PdfReport::ExportSessionPDF(file, session, texts, options))
        return QString();
    return file;
}

enum Hue { Red = 1, Green = 2, Blue = 4 };

// Which of the pure hues the page shows (text pixels of that colour).
int huesOn(const QImage &page)
{
    int counts[3] = {0, 0, 0};
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            const int r = c.red(), g = c.green(), b = c.blue();
            counts[0] += r > 180 && g < 80 && b < 80;
            counts[1] += g > 180 && r < 80 && b < 80;
            counts[2] += b > 180 && r < 80 && g < 80;
        }
    }
    return (counts[0] > 5 ? Red : 0) | (counts[1] > 5 ? Green : 0) | (counts[2] > 5 ? Blue : 0);
}

// The colour of the text in a box of the page (points, rendered at dpi): the pure hue
// most of its inked pixels show, or 0 for black.
int textHue(const QImage &page, const QRectF &box, int dpi)
{
    const qreal scale = dpi / 72.0;
    const QRect pixels = QRectF(box.topLeft() * scale, box.bottomRight() * scale).toAlignedRect() & page.rect();
    int counts[4] = {0, 0, 0, 0}; // black, red, green, blue
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = page.pixelColor(x, y);
            const int r = c.red(), g = c.green(), b = c.blue();
            counts[0] += r < 80 && g < 80 && b < 80;
            counts[1] += r > 180 && g < 80 && b < 80;
            counts[2] += g > 180 && r < 80 && b < 80;
            counts[3] += b > 180 && r < 80 && g < 80;
        }
    }
    const int strongest = int(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
    return strongest == 0 ? 0 : 1 << (strongest - 1);
}

} // namespace

class TestPdfReport : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void pages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("40 rows") << 40 << 1;
        QTest::newRow("41 rows") << 41 << 2;
        QTest::newRow("90 rows") << 90 << 2;
        QTest::newRow("91 rows") << 91 << 3;
    }
    // clang-format on

    void pages()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QCOMPARE(PdfReport::PageCount(rows), pages);

        QTemporaryDir dir;
        const QString file = writeReport(dir, ExportFixture::inMemory(rows), TExportOptions{});
        QVERIFY(!file.isEmpty());
        QCOMPARE(PdfReadBack::structureProblems(file), QString());
        QCOMPARE(PdfReadBack::info(file).value(QStringLiteral("Pages")).toInt(), pages);
        QVERIFY(PdfReadBack::text(file, 1).contains(QStringLiteral("Page 1 of %1.").arg(pages)));
        // The last page ends with the last row and carries its own number.
        const QString last = PdfReadBack::text(file, pages);
        QVERIFY(last.contains(QStringLiteral("Page %1 of %1.").arg(pages)));
        QVERIFY(last.contains(ExportFixture::timeCodeOf(rows - 1)));
        // The last page starts right after the rows of the pages before it.
        const int firstOnLast = pages == 1 ? 0 : 40 + (pages - 2) * 50;
        QVERIFY(last.contains(ExportFixture::timeCodeOf(firstOnLast)));
        if (firstOnLast > 0)
            QVERIFY(!last.contains(ExportFixture::timeCodeOf(firstOnLast - 1)));
    }

    void headlineAndDocumentInformation()
    {
        TExportOptions options;
        options.rPDFOptions.sHeadline = QStringLiteral(
            "%TITLE%/%title%/%NUMBER%%NUMBER%/%NAME%/%FORMAT%/%TCSTART%-%TCEND%");
        options.rPDFOptions.sHeadline1 = QStringLiteral("Checked by %NAME%");
        QTemporaryDir dir;
        const QString file = writeReport(dir, ExportFixture::inMemory(3), options);
        QVERIFY(!file.isEmpty());

        const QString page = PdfReadBack::text(file, 1);
        QVERIFY2(page.contains(QStringLiteral("Evening News/%title%/4242/Åse Ørsted/HD 25i/10:00:00:00-10:00:01:00")),
                 qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("Checked by Åse Ørsted")));
        QVERIFY(!page.contains(QStringLiteral("Level Report created with")));

        const QMap<QString, QString> info = PdfReadBack::info(file);
        QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("Evening News"));
        QCOMPARE(info.value(QStringLiteral("Author")), QStringLiteral("Åse Ørsted"));
        QCOMPARE(info.value(QStringLiteral("Subject")), QStringLiteral("Evening News - 42"));
        QCOMPARE(info.value(QStringLiteral("Keywords")), QStringLiteral("Live, studio 2"));
        QCOMPARE(info.value(QStringLiteral("Creator")), QStringLiteral("Vexo Logging v.1.0.0.1."));

        // The footer's addresses are links a reader can follow.
        const QByteArray raw = PdfReadBack::bytes(file);
        QVERIFY(raw.contains("/URI (https://www.orvane.example)"));
        QVERIFY(raw.contains("/URI (mailto:info@orvane.example)"));
    }

    // Every page shows the headline, the footer with its links and the top line, the
    // last page and the first alike.
    void frameOnEveryPage()
    {
        TExportOptions options;
        options.rPDFOptions.sHeadline = QStringLiteral("%TITLE% headline");
        QTemporaryDir dir;
        const QString file = writeReport(dir, ExportFixture::inMemory(91), options);
        QVERIFY(!file.isEmpty());
        QCOMPARE(PdfReadBack::structureProblems(file), QString());
        const QStringList footerLinks = {QStringLiteral("https://www.orvane.example"),
                                         QStringLiteral("mailto:info@orvane.example")};
        QCOMPARE(PdfReadBack::links(file), QList<QStringList>(3, footerLinks));
        for (int page = 1; page <= 3; ++page) {
            const QString text = PdfReadBack::text(file, page);
            for (const QString &expected :
                 {QStringLiteral("Evening News headline"), QStringLiteral("Level Report created with Vexo Logging"),
                  QStringLiteral("Page %1 of 3.").arg(page), QStringLiteral("www.orvane.example"),
                  QStringLiteral("info@orvane.example")})
                QVERIFY2(text.contains(expected), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(expected)));
        }
    }

    void createdWithLineAndStrip()
    {
        QTemporaryDir dir;
        const QString file = writeReport(dir, ExportFixture::inMemory(3), TExportOptions{});
        const QString page = PdfReadBack::text(file, 1);
        QVERIFY(page.contains(QStringLiteral("Level Report created with Vexo Logging v.1.0.0.1.")));
        // The strip: statistic names without their last character, level and timecode rows.
        for (const char *text : {"Peak Level.", "Peak Count.", "Shortterm.", "Integrating.", "Level.:", "Time Code.:"})
            QVERIFY2(page.contains(QLatin1String(text)), text);
        QVERIFY(
            page.contains(QRegularExpression(QStringLiteral("Level\\.:\\s+-1\\.0\\s+dBFS\\s+1\\s+-15\\.0 LUFS\\s+"
                                                            "-23\\.2 LUFS"))));
    }

    void danish()
    {
        TExportOptions options;
        options.iLNG = 1;
        options.DataOptions.bEnableShortTerm = false;
        options.DataOptions.bEnableShortTermMax = true;
        options.DataOptions.bEnableShortTermMin = true;
        QTemporaryDir dir;
        const QString file = writeReport(dir, ExportFixture::inMemory(41), options);
        const QString second = PdfReadBack::text(file, 2);
        QVERIFY(second.contains(QStringLiteral("Side 2 af 2.")));
        QVERIFY(second.contains(QRegularExpression(
            QStringLiteral("#\\s+Tidskode\\s+Peak-kanal\\s+Peak-niveau\\s+Shortterm maks\\.\\s+Shortterm min\\.\\s+"
                           "Integreret"))));
        const QString first = PdfReadBack::text(file, 1);
        QVERIFY(first.contains(QStringLiteral("Level Report oprettet med Vexo Logging v.1.0.0.1.")));
        QVERIFY(first.contains(QStringLiteral("Niveau.:")));
        QVERIFY(first.contains(QStringLiteral("Programtitel.:")));
    }

    // The configuration's code names, the analysis date, the default letterhead's labels
    // and a shipped profile's name in the report's language: the same Danish the window
    // shows; the English report as it has always been.
    void wordedValuesInTheLanguage_data()
    {
        QTest::addColumn<int>("iLNG");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // clang-format off
        QTest::newRow("English") << 0
            << QStringList{"Auto Resume", "3 Seconds", "Unknown|", "Phone: +45", "Web: www",
                           "EBU R 128 s1 (short-form content) 2.0 (2016)"}
            << QStringList{"Autogenoptag", "sekunder", "Ukendt", "Telefon"};
        QTest::newRow("Danish") << 1
            << QStringList{"Autogenoptag", "3 sekunder", "Ukendt|", "Telefon: +45", "Hjemmeside: www",
                           "EBU R 128 s1 (korte indslag) 2.0 (2016)", "14. dec. 2026"}
            << QStringList{"Auto Resume", "Seconds", "Unknown", "Phone", "Web:", "short-form", "Dec 2026"};
        // clang-format on
    }

    void wordedValuesInTheLanguage()
    {
        QFETCH(int, iLNG);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        TExportOptions options = TExportOptions::FromSettings(TSettings());
        options.iLNG = iLNG;
        options.rProfile = *LoudnessProfiles::find(QStringLiteral("ebu-r128-s1"));
        TLoadedSession session = ExportFixture::inMemory(3);
        TLoudnessSetup &setup = session.rSessionInfo.rLoudnessSetup;
        setup.iCapture = 1;
        setup.iSlidingWindow = 1;
        setup.iReference = 9;
        session.rSessionInfo.sInstrument.clear();
        session.rSessionInfo.dtDateTime = JulianDate::fromDateTime(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
        QTemporaryDir dir;
        const QString file = writeReport(dir, session, options);
        QVERIFY(!file.isEmpty());
        const QString text = PdfReadBack::text(file, 1).simplified();
        for (const QString &piece : shown)
            QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" missing in:\n") + text));
        for (const QString &piece : absent)
            QVERIFY2(!text.contains(piece), qPrintable(piece + QStringLiteral(" in:\n") + text));
        // English keeps the computer's own short date form, as files have it.
        if (iLNG == 0)
            QVERIFY(text.contains(SessionTexts::DateTimeText(session.rSessionInfo.dtDateTime).simplified()));
    }

    // The instrument description beside the user text (by default the organisation's
    // address) keeps clear of it by two cell paddings, and wraps between its parts only.
    void instrumentTextBesideTheUserText()
    {
        const QString sInstrument = QStringLiteral("Mira Vexo Dorado|28|12345|15|2.17|9|");
        const TExportOptions options = TExportOptions::FromSettings(TSettings());
        TLoadedSession session = ExportFixture::inMemory(3);
        session.rSessionInfo.sInstrument = sInstrument;
        QTemporaryDir dir;
        const QString file = writeReport(dir, session, options);
        QVERIFY(!file.isEmpty());

        const QList<PdfReadBack::Word> words = PdfReadBack::words(file, 1);
        const auto find = [&words](const QString &sText) {
            const auto word = std::find_if(words.begin(), words.end(), [&](const auto &w) { return w.text == sText; });
            return word == words.end() ? QRectF() : word->box;
        };
        // The user text's column starts with its first line; the description's words
        // are those right of their label, on the lines that hold a part of it.
        const qreal userTextLeft = find(QStringLiteral("Orvane")).left();
        const qreal labelRight = find(QStringLiteral("Type.:")).right();
        QVERIFY(userTextLeft > labelRight);
        QMap<int, QStringList> lines;
        qreal instrumentRight = 0;
        for (const PdfReadBack::Word &word : words) {
            if (word.box.left() > labelRight && word.box.right() < userTextLeft && word.text.contains(u'|'))
                lines.insert(qRound(word.box.top()), {});
        }
        for (const PdfReadBack::Word &word : words) {
            const auto line = lines.find(qRound(word.box.top()));
            if (line != lines.end() && word.box.left() > labelRight && word.box.left() < userTextLeft) {
                line->append(word.text);
                instrumentRight = qMax(instrumentRight, word.box.right());
            }
        }
        QStringList texts;
        for (const QStringList &line : std::as_const(lines))
            texts << line.join(u' ');
        const QString shown = texts.join(u'/');
        QVERIFY2(texts.size() > 1, qPrintable(shown));
        QCOMPARE(texts.join(QString()), sInstrument);
        for (const QString &text : std::as_const(texts))
            QVERIFY2(text.endsWith(u'|'), qPrintable(shown));
        QVERIFY2(userTextLeft - instrumentRight >= 6,
                 qPrintable(QStringLiteral("%1 to %2").arg(instrumentRight).arg(userTextLeft)));
    }

    // Cell texts read back in their rows, whether the cell layer writes them (with
    // the characters a PDF string must escape) or hands them to the ordinary drawing
    // (a character outside ASCII).
    void cellTextsInTheirRows_data()
    {
        QTest::addColumn<QString>("timeCode");
        QTest::addColumn<double>("level");
        QTest::addColumn<QString>("levelText");
        // clang-format off
        QTest::newRow("plain")            << "10:00:00:00"                << -23.44 << "-23.4";
        QTest::newRow("escaped")          << "(10)\\00:01"               << 0.0    << "0.0";
        QTest::newRow("outside ASCII")    << QStringLiteral("10:00\u00d802:00") << -7.06 << "-7.1";
        QTest::newRow("no number")        << "10:00:03:00"                << qQNaN() << "nan";
        // clang-format on
    }

    void cellTextsInTheirRows()
    {
        QFETCH(QString, timeCode);
        QFETCH(double, level);
        QFETCH(QString, levelText);

        TLoadedSession session;
        session.rSessionInfo = ExportFixture::sessionInfo();
        session.samples.append(QStringLiteral("09:59:59:00"), -1.0, -2.0, -3.0, -4.0, 0);
        session.samples.append(timeCode, level, level, level, level, 7);
        session.statistics = TSessionStatistics::Compute(session.samples);
        QTemporaryDir dir;
        const QString file = writeReport(dir, session, TExportOptions{});
        QVERIFY(!file.isEmpty());

        const QString page = PdfReadBack::text(file, 1);
        const QString row = QStringLiteral("\\n\\s*2\\s+%1\\s+7\\s+%2\\s+%2\\s+%2\\s*\\n")
                                .arg(QRegularExpression::escape(timeCode), QRegularExpression::escape(levelText));
        QVERIFY2(page.contains(QRegularExpression(row)), qPrintable(page));
        QVERIFY(page.contains(
            QRegularExpression(QStringLiteral("\\n\\s*1\\s+09:59:59:00\\s+0\\s+-1\\.0\\s+-2\\.0\\s+-4\\.0"))));
    }

    // clang-format off
    void cellColours_data()
    {
        QTest::addColumn<double>("peak");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("maxEnabled");
        QTest::addColumn<bool>("minEnabled");
        QTest::addColumn<bool>("defaultEnabled");
        QTest::addColumn<int>("hues");

        // rMax -6 red, rMin -20 green, rDefault blue.
        QTest::newRow("at the maximum") << -6.0 << 0 << true << true << true << int(Red);
        QTest::newRow("at the minimum") << -20.0 << 0 << true << true << true << int(Green);
        QTest::newRow("between") << -10.0 << 0 << true << true << true << int(Blue);
        QTest::newRow("max and min off: default") << -3.0 << 0 << false << false << true << int(Blue);
        QTest::newRow("nothing enabled: black") << -3.0 << 0 << false << false << false << 0;
        QTest::newRow("channel 1 red with the maximum on") << -10.0 << 1 << true << false << false << int(Red);
        QTest::newRow("channel 0 black") << -10.0 << 0 << true << false << false << 0;
        QTest::newRow("channel 1 black with the maximum off") << -10.0 << 1 << false << false << true << int(Blue);
    }
    // clang-format on

    void cellColours()
    {
        QFETCH(double, peak);
        QFETCH(int, channel);
        QFETCH(bool, maxEnabled);
        QFETCH(bool, minEnabled);
        QFETCH(bool, defaultEnabled);
        QFETCH(int, hues);

        TExportOptions options;
        options.rTablePeakColorOptions.rMax = {maxEnabled, -6.0, Colors::clRed};
        options.rTablePeakColorOptions.rMin = {minEnabled, -20.0, Colors::clLime};
        options.rTablePeakColorOptions.rDefault = {defaultEnabled, 0.0, Colors::clBlue};
        TLoadedSession session;
        session.rSessionInfo = ExportFixture::sessionInfo();
        for (int i = 0; i < 3; ++i)
            session.samples.append(ExportFixture::timeCodeOf(i), peak, -20.0, -30.0, -23.0, channel);
        session.statistics = TSessionStatistics::Compute(session.samples);

        QTemporaryDir dir;
        const QString file = writeReport(dir, session, options);
        const QImage page = PdfReadBack::render(file, 1, 100);
        QVERIFY(!page.isNull());
        QCOMPARE(huesOn(page), hues);
    }

    // Each level column takes the colours of its own rule. The rules differ in colour
    // and in level, so a column coloured by another rule, or by another column's
    // value, shows another colour or black.
    void eachLevelColumnByItsOwnRule_data()
    {
        QTest::addColumn<TDataOptions>("columns");
        QTest::addColumn<int>("iLNG");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("hues");

        TDataOptions extremes;
        extremes.bEnableShortTerm = false;
        extremes.bEnableShortTermMax = true;
        extremes.bEnableShortTermMin = true;
        const QStringList both{"3", "10:00:02:00", "0", "-3.0", "-20.0", "-30.0", "-23.0"};
        const QList<int> bothHues{0, 0, 0, 0, Red, Green, Blue};
        // clang-format off
        QTest::newRow("maximum and minimum") << extremes << 0 << both << bothHues;
        QTest::newRow("maximum and minimum, Danish") << extremes << 1 << both << bothHues;
        QTest::newRow("plain short-term: the maximum's rule")
            << TDataOptions{} << 0 << QStringList{"3", "10:00:02:00", "0", "-3.0", "-20.0", "-23.0"}
            << QList<int>{0, 0, 0, 0, Red, Blue};
        // clang-format on
    }

    void eachLevelColumnByItsOwnRule()
    {
        QFETCH(TDataOptions, columns);
        QFETCH(int, iLNG);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, hues);

        TExportOptions options;
        options.iLNG = iLNG;
        options.DataOptions = columns;
        // The peak rule stays off: its column is black.
        options.rTableSTMaxColorOptions.rMax = {true, -21.0, Colors::clRed};
        options.rTableSTMinColorOptions.rMin = {true, -29.0, Colors::clLime};
        options.rTableIntColorOptions.rDefault = {true, 0.0, Colors::clBlue};
        TLoadedSession session;
        session.rSessionInfo = ExportFixture::sessionInfo();
        for (int i = 0; i < 3; ++i)
            session.samples.append(ExportFixture::timeCodeOf(i), -3.0, -20.0, -30.0, -23.0, 0);
        session.statistics = TSessionStatistics::Compute(session.samples);

        QTemporaryDir dir;
        const QString file = writeReport(dir, session, options);
        QVERIFY(!file.isEmpty());
        const int dpi = 150;
        const QImage page = PdfReadBack::render(file, 1, dpi);
        QVERIFY(!page.isNull());

        // The cells of the third row: the words on the line of its timecode, left to right.
        // The strip above the table shows that timecode too, so it is the last one.
        const QList<PdfReadBack::Word> words = PdfReadBack::words(file, 1);
        const auto timeCode = std::find_if(words.rbegin(), words.rend(), [](const PdfReadBack::Word &word) {
            return word.text == QLatin1String("10:00:02:00");
        });
        QVERIFY(timeCode != words.rend());
        QList<PdfReadBack::Word> row;
        for (const PdfReadBack::Word &word : words) {
            if (qAbs(word.box.center().y() - timeCode->box.center().y()) < 1.0)
                row.append(word);
        }
        std::sort(row.begin(), row.end(),
                  [](const PdfReadBack::Word &a, const PdfReadBack::Word &b) { return a.box.left() < b.box.left(); });
        QStringList shownTexts;
        QList<int> shownHues;
        for (const PdfReadBack::Word &word : row) {
            shownTexts << word.text;
            shownHues << textHue(page, word.box, dpi);
        }
        QCOMPARE(shownTexts, texts);
        QCOMPARE(shownHues, hues);
    }

    void unwritableTarget()
    {
        QTemporaryDir dir;
        const TLoadedSession session = ExportFixture::inMemory(1);
        const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, {}, 0);
        QVERIFY(!PdfReport::ExportSessionPDF(dir.filePath(QStringLiteral("no/such/folder.pdf")), session, texts, {}));
    }
};

QTEST_MAIN(TestPdfReport)
#include "tst_pdfreport.moc"

/*
 * Checks the two-language message catalogue. Every row in range must have English and Danish text,
 * except two empty rows kept for numbering. The two languages must share placeholders, line breaks
 * and padding, and chosen rows must match exact strings. Lookups with a row outside the table give
 * empty text, and an unknown language index gives English. Further tests cover Format's in-order
 * substitution, the dialog word table, the illegal character list and the mode name tables read
 * through GetStrArray. The helpers in the anonymous namespace pull out the features that are
 * compared between languages, and the tests run without a GUI application.
 */
#include "settings/SharedRecords.h"
#include "text/MessageCatalogue.h"

#include <QRegularExpression>
#include <QTest>

#include <climits>

using namespace Catalogue;

namespace {

// Rows that exist only to keep the numbering.
bool isUnused(int row)
{
    // Only rows 7 and 42 are allowed, and required, to be empty in both languages.
    return row == 7 || row == 42;
}

QStringList placeholdersOf(const QString &text)
{
    // Any "%" sequence counts, so a mistyped placeholder shows up as a difference.
    static const QRegularExpression percent(QStringLiteral("%."));
    QStringList found;
    for (auto it = percent.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

qsizetype leadingSpaces(const QString &text)
{
    qsizetype n = 0;
    // Only U+0020 is counted; tabs and other blanks end the count.
    while (n < text.size() && text.at(n) == u' ')
        ++n;
    return n;
}

// Labels padded with leading blanks to line up in a fixed-pitch hint, group by group.
const QList<QList<int>> kAlignedLabelGroups = {{36, 37, 38, 39, 40, 41}, {117, 118}};

bool isAlignedLabel(int row)
{
    for (const QList<int> &group : kAlignedLabelGroups) {
        if (group.contains(row))
            return true;
    }
    return false;
}

qsizetype trailingSpaces(const QString &text)
{
    qsizetype n = 0;
    // For an all-blank text the count equals its length, the same as leadingSpaces gives.
    while (n < text.size() && text.at(text.size() - 1 - n) == u' ')
        ++n;
    return n;
}

} // namespace

class TestMessageCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void everyUsedRowHasBothLanguages()
    {
        for (int row = 0; row < kRowCount; ++row) {
            const QString english = Text(row, kEnglish);
            const QString danish = Text(row, kDanish);
            // Emptiness must match isUnused exactly: a used row with no text fails, and so does an
            // unused row that was given text.
            QVERIFY2(english.isEmpty() == isUnused(row), qPrintable(QString::number(row)));
            QVERIFY2(danish.isEmpty() == isUnused(row), qPrintable(QString::number(row)));
        }
    }

    // The Danish member must fit wherever the English one is used: the same
    // arguments, the same line breaks, the same alignment spaces.
    void languagesAgreeInForm()
    {
        for (int row = 0; row < kRowCount; ++row) {
            const QString english = Text(row, kEnglish);
            const QString danish = Text(row, kDanish);
            const QByteArray where = "row " + QByteArray::number(row);
            // Format fills placeholders in order, so a Danish text that swaps "%s" and "%d" would
            // fail here even though both are present.
            QVERIFY2(placeholdersOf(english) == placeholdersOf(danish), where);
            // Line breaks are "\r" only; the two languages must break into the same number of
            // lines.
            QVERIFY2(english.count(u'\r') == danish.count(u'\r'), where);
            // Aligned labels are padded to their own language's width (below).
            if (!isAlignedLabel(row))
                QVERIFY2(leadingSpaces(english) == leadingSpaces(danish), where);
            QVERIFY2(trailingSpaces(english) == trailingSpaces(danish), where);
            // A mis-escaped line break or quote would leave a backslash behind.
            for (const QString &text : {english, danish}) {
                QVERIFY2(!text.contains(u'\\'), where);
                // A "\n" is rejected, which keeps "\r" as the only line break.
                QVERIFY2(!text.contains(u'\n'), where);
            }
        }
    }

    void alignedLabelsLineUp()
    {
        for (const QList<int> &group : kAlignedLabelGroups) {
            for (int language : {kEnglish, kDanish}) {
                const QByteArray where = "row " + QByteArray::number(group.first()) + ", language "
                                         + QByteArray::number(language);
                // -1 means no width yet; the first label of the group checked sets it, and every
                // later label must match.
                qsizetype width = -1;
                for (int row : group) {
                    // The Danish label of row 36 is fixed one short, without its blank.
                    if (language == kDanish && row == 36)
                        continue;
                    const QString label = Text(row, language);
                    // Each aligned label must end with a colon.
                    QVERIFY2(label.endsWith(u':'), where);
                    if (width < 0)
                        width = label.size();
                    QVERIFY2(label.size() == width, where + " differs at " + QByteArray::number(row));
                }
            }
        }
    }

    // clang-format off
    void exactTexts_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("expected");

        // Expected texts are compared verbatim, blanks and "\r" breaks included.
        QTest::newRow("aligned label") << 37 << kEnglish << QStringLiteral("     Hardware ID.:");
        QTest::newRow("leading blank unit") << 121 << kEnglish << QStringLiteral(" dBFS");
        QTest::newRow("blanks both ends") << 177 << kEnglish << QStringLiteral("  Export to PDF ");
        QTest::newRow("quotes and breaks")
            << 110 << kEnglish
            << QStringLiteral("Before you can start logging you must select or create a new "
                              "database.\r\rThe \"Manage Databases\" window will now be opened.");
        QTest::newRow("single break")
            << 140 << kEnglish
            << QStringLiteral("Could not open the database file \"%s\".\rPlease verify that it is "
                              "a valid database.");
        QTest::newRow("English first sentence in Danish")
            << 113 << kDanish
            << QStringLiteral("Could not bind message socket.\r\rKontakt venligst Kestrane hvis "
                              "problemet fortsætter.");
        QTest::newRow("connect button") << 96 << kDanish << QStringLiteral("Tilslut");
        QTest::newRow("Danish says Stop") << 118 << kDanish << QStringLiteral("      TC Stop.:");
        QTest::newRow("Danish padded to line up") << 117 << kDanish << QStringLiteral("     TC Start.:");
        QTest::newRow("Danish padded to 18") << 39 << kDanish << QStringLiteral("   Softwarepakke.:");
        QTest::newRow("Danish without article") << 8 << kDanish << QStringLiteral("%s blev fundet på COM%d.");
        QTest::newRow("Danish test result")
            << 23 << kDanish
            << QStringLiteral("Testen lykkedes!\r\rDer blev fundet et instrument med serienummer: %d.");
        QTest::newRow("Danish definite form") << 133 << kDanish << QStringLiteral("Forbundet til instrumentet.");
        QTest::newRow("Danish level prompt")
            << 174 << kDanish << QStringLiteral("Indtast venligst et gyldigt niveau for Loudness lav.");
        QTest::newRow("Danish sentence case") << 88 << kDanish << QStringLiteral("Slet session");
        QTest::newRow("Danish sentence case, label") << 67 << kDanish << QStringLiteral("Peak-niveau maks.:");
        QTest::newRow("Danish sentence case, title") << 150 << kDanish << QStringLiteral("Tilgængelige databaser.");
        QTest::newRow("Danish menu as quoted elsewhere") << 81 << kDanish << QStringLiteral("Administrer Databaser...");
        QTest::newRow("Danish without blank") << 36 << kDanish << QStringLiteral("Instrument Type.:");
        QTest::newRow("same in both") << 167 << kDanish << QStringLiteral("End");
        QTest::newRow("last row") << 198 << kEnglish << QStringLiteral("Timecode Control...");
    }
    // clang-format on
    void exactTexts()
    {
        QFETCH(int, row);
        QFETCH(int, language);
        QFETCH(QString, expected);
        QCOMPARE(Text(row, language), expected);
    }

    void danishLettersSurviveTheSource()
    {
        // Compared by code point, so a wrongly decoded source cannot agree with itself.
        const QString help = Text(85, kDanish);
        // "Hjælp" is 5 code points, while an æ read back as two bytes would make it 6 and move the
        // letter checked below.
        QCOMPARE(help.size(), 5);
        QCOMPARE(help.at(2), QChar(0x00E6));                 // æ in "Hjælp"
        QVERIFY(Text(112, kDanish).contains(QChar(0x00E5))); // å
        QCOMPARE(Text(3, kDanish).at(1), QChar(0x00F8));     // ø in "Søger"
    }

    // clang-format off
    void languageIndexFallsBackToEnglish_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("negative") << -1;
        QTest::newRow("beyond Danish") << 2;
        QTest::newRow("large") << INT_MAX;
    }
    // clang-format on
    void languageIndexFallsBackToEnglish()
    {
        QFETCH(int, language);
        // Any language other than 0 or 1 falls back to English, for rows and for dialog words
        // alike.
        QCOMPARE(Text(96, language), QStringLiteral("Connect"));
        QCOMPARE(DialogWord(DialogWordId::Cancel, language), QStringLiteral("Cancel"));
    }

    // clang-format off
    void rowOutsideTableIsEmpty_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("-1") << -1;
        // kRowCount is the first row past the table, so rows run from 0 to kRowCount - 1.
        QTest::newRow("row count") << kRowCount;
        QTest::newRow("INT_MIN") << INT_MIN;
        QTest::newRow("INT_MAX") << INT_MAX;
    }
    // clang-format on
    void rowOutsideTableIsEmpty()
    {
        QFETCH(int, row);
        QVERIFY(Text(row, kEnglish).isEmpty());
        QVERIFY(Text(row, kDanish).isEmpty());
        // Format of a missing row is also empty, even when it is given texts to fill in.
        QVERIFY(Format(row, kDanish, {QStringLiteral("x")}).isEmpty());
    }

    // clang-format off
    void formatFillsPlaceholdersInOrder_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");

        QTest::newRow("page of pages")
            << 189 << kEnglish << QStringList{"2", "5"} << QStringLiteral("Page 2 of 5.");
        QTest::newRow("page of pages, Danish")
            << 189 << kDanish << QStringList{"2", "5"} << QStringLiteral("Side 2 af 5.");
        QTest::newRow("text then number")
            << 8 << kEnglish << QStringList{"LM6", "3"} << QStringLiteral("A LM6 was detected on COM3.");
        QTest::newRow("replacement holds a placeholder")
            << 114 << kEnglish << QStringList{"50%s %d"}
            << QStringLiteral("Are you sure you wish to delete the session \"50%s %d\"?");
        QTest::newRow("too few texts")
            << 189 << kEnglish << QStringList{"2"} << QStringLiteral("Page 2 of %d.");
        QTest::newRow("surplus texts")
            << 23 << kEnglish << QStringList{"1234", "extra"}
            << QStringLiteral("Test succeded!\r\rDetected a instrument with serial number: 1234.");
        QTest::newRow("no placeholders")
            << 1 << kDanish << QStringList{"x"} << QStringLiteral("Luk");
    }
    // clang-format on
    void formatFillsPlaceholdersInOrder()
    {
        QFETCH(int, row);
        QFETCH(int, language);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(Format(row, language, args), expected);
    }

    // clang-format off
    void dialogWords_data()
    {
        QTest::addColumn<DialogWordId>("word");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("danish");
        QTest::newRow("language") << DialogWordId::LanguageName << "English" << "Dansk";
        QTest::newRow("OK") << DialogWordId::OK << "OK" << "OK";
        QTest::newRow("cancel") << DialogWordId::Cancel << "Cancel" << "Annuller";
        QTest::newRow("reset") << DialogWordId::Reset << "Reset" << "Nulstil";
        QTest::newRow("error") << DialogWordId::Error << "Error" << "Fejl";
        // Values cast outside the enum give empty text in both languages rather than a wrong word.
        QTest::newRow("outside") << static_cast<DialogWordId>(9) << "" << "";
        QTest::newRow("negative") << static_cast<DialogWordId>(-1) << "" << "";
    }
    // clang-format on
    void dialogWords()
    {
        QFETCH(DialogWordId, word);
        QFETCH(QString, english);
        QFETCH(QString, danish);
        QCOMPARE(DialogWord(word, kEnglish), english);
        QCOMPARE(DialogWord(word, kDanish), danish);
    }

    // The list must hold exactly one entry, the double quote, and no other character.
    void illegalCharacterIsTheDoubleQuote() { QCOMPARE(IllegalCharacters(), QStringList{QStringLiteral("\"")}); }

    // clang-format off
    void modeNames_data()
    {
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");

        QTest::newRow("peak 1") << PeakModeNames() << 1 << "True Peak";
        // Unknown is expected for peak code 7, for window code 4 and for kCodeNotReceived, while
        // in-range codes give their own names.
        QTest::newRow("peak 7") << PeakModeNames() << 7 << "Unknown";
        QTest::newRow("capture 2") << CaptureModeNames() << 2 << "Manual Start";
        QTest::newRow("scale 1") << ScaleModeNames() << 1 << "LUFS";
        QTest::newRow("reference 1") << ReferenceNames() << 1 << "1000 Hz";
        QTest::newRow("filter 0") << FilterNames() << 0 << "OFF";
        QTest::newRow("gate 1") << GateModeNames() << 1 << "Floating";
        QTest::newRow("window 3") << SlidingWindowNames() << 3 << "30 Seconds";
        QTest::newRow("window 4") << SlidingWindowNames() << 4 << "Unknown";
        QTest::newRow("not received") << ScaleModeNames() << kCodeNotReceived << "Unknown";
    }
    // clang-format on
    void modeNames()
    {
        QFETCH(QStringList, table);
        QFETCH(int, code);
        QFETCH(QString, expected);
        QCOMPARE(GetStrArray(code, table), expected);
    }

    void everyModeTableEndsWithUnknown()
    {
        // Each accessor returns a reference, so taking its address is valid and all seven tables
        // are checked in one loop.
        for (const QStringList *table : {&PeakModeNames(), &CaptureModeNames(), &ScaleModeNames(), &ReferenceNames(),
                                         &FilterNames(), &GateModeNames(), &SlidingWindowNames()}) {
            QCOMPARE(table->last(), QStringLiteral("Unknown"));
            // A count of 1 means Unknown appears only once, at the end, and not as an ordinary
            // name earlier in the table.
            QCOMPARE(table->count(QStringLiteral("Unknown")), 1);
        }
    }
};

// QTEST_GUILESS_MAIN creates only a core application, which is enough because no widgets are built
// here.
QTEST_GUILESS_MAIN(TestMessageCatalogue)
#include "tst_messagecatalogue.moc"

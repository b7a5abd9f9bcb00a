// The Options dialog with its real controls, opened as the main window's menu opens it:
// what OK takes over and in which order, the enabling rules, the data-field groups,
// the page tree and the default-settings group following the connection. The main
// window following the result is tested with the window.

#include "OptionsDialogSteps.h"

#include "settings/ColorMath.h"
#include "settings/DataSelection.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/options/FormOptions.h"
#include "ui/platform/DialogSeam.h"
#include "ui/platform/Mnemonics.h"
#include "ui/widgets/ColorSwatch.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

using namespace DialogSeam;
using namespace OptionsDialogSteps;

namespace {

// The Options dialog alone over a window of its own, on settings of its own; every
// message, file and colour chooser answered and recorded.
struct Rig : OptionsAnswers
{
    // Runs the dialog with `step`, as the window's menu does; true when the step left it open.
    bool options(const std::function<void(QDialog &)> &step)
    {
        // The lambda captures this, so run must call it while the rig and its dialog are still
        // alive; the bool run returns is passed through unchanged.
        return run(step, [this] { dialog->Run(); });
    }

    TSettings &settings() { return m_settings; }

    // The settings and the window are declared before the dialog pointer because members are
    // initialised in declaration order, and the dialog's initialiser takes both by reference.
    TSettings m_settings;
    // Parent window for the dialog; the rig owns it, so it lives exactly as long as the rig.
    QWidget window;
    // The window restores the defaults; these tests only open the dialog.
    TfrmOptions *dialog = new TfrmOptions(window, m_settings, [] { return false; });
};

} // namespace

// Qt Test runs every private slot below through QTEST_MAIN, and each slot named with _data
// supplies the rows for the slot of the same name without the suffix.
class tst_FormOptions : public QObject
{
    Q_OBJECT

private slots:
    void levelsTakeEitherSeparator_data();
    void levelsTakeEitherSeparator();
    void badEntriesAreRefusedWithTheirMessage_data();
    void badEntriesAreRefusedWithTheirMessage();
    void entriesBeforeAFailureStayTakenOver();
    void dataFieldsChooseOneFormPerGroup_data();
    void dataFieldsChooseOneFormPerGroup();
    void pageTreeShowsThePageOfEachNode_data();
    void pageTreeShowsThePageOfEachNode();
    void enablingRulesFollowTheBoxes();
    void everyControlSurvivesOkAndTheSettingsFile();
    void groupPagesLeadToTheirChildren_data();
    void groupPagesLeadToTheirChildren();
    void organisationPageWritesTheLetterhead();
    void defaultSettingsGroupFollowsTheConnection_data();
    void defaultSettingsGroupFollowsTheConnection();
};

// clang-format off
void tst_FormOptions::levelsTakeEitherSeparator_data()
{
    // Name of the check box to click first; clicking an auto-scale or rule box enables the level
    // edit typed into.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("edit");
    // The text as typed, which may use either separator, against the text the edit must hold once
    // OK has taken it over.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    // Clicking chkAxisLeftAuto turns automatic scaling off, which enables editAxisLeftMin; "-23,5"
    // must come back in the edit as "-23.5" and be stored as -23.5.
    QTest::newRow("left axis, comma") << "chkAxisLeftAuto" << "editAxisLeftMin" << "-23,5" << "-23.5" << -23.5;
    QTest::newRow("cursor 2, point") << "chkSeriesCursor2Enabled" << "editChartCursor2Level" << "-31.25" << "-31.25"
                                     << -31.25;
    QTest::newRow("short-term minimum rule, comma") << "chkTableSTMinColorLow" << "editTableSTMinColorLow" << "-40,5"
                                                    << "-40.5" << -40.5;
}
// clang-format on

void tst_FormOptions::levelsTakeEitherSeparator()
{
    QFETCH(QString, box);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, value);
    // A fresh rig per row, so each row starts from default settings.
    Rig rig;
    QString sAfterOK;
    // OK must close the dialog, so options returns false.
    QVERIFY(!rig.options([&](QDialog &dialog) {
        click(dialog, box);
        type(dialog, edit, typed);
        pressOK(dialog);
        // Read inside the step, after OK, while the dialog's controls still exist.
        sAfterOK = child<QLineEdit>(dialog, edit)->text();
    }));
    QCOMPARE(rig.messages, QStringList());
    QCOMPARE(sAfterOK, shown);
    const TSettings &s = rig.settings();
    // Picks the stored field that belongs to this row's edit; any edit other than the two axis and
    // cursor ones is the short-term minimum rule level.
    const double stored = edit == "editAxisLeftMin"         ? s.rChartOptions.fLeftAxisMin
                          : edit == "editChartCursor2Level" ? s.rChartOptions.fCursor2
                                                            : s.rTableSTMinColorOptions.rMin.fLevel;
    QCOMPARE(stored, value);
}

// clang-format off
void tst_FormOptions::badEntriesAreRefusedWithTheirMessage_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");

    // The width message, filled in with the name of the graph or cursor the failing edit belongs
    // to.
    const QString width = QStringLiteral("Please enter a valid line width between 1 and 9 for %1.");
    QTest::newRow("cursor 1 width 0") << "chkSeriesCursor1Enabled" << "editSeriesCursor1LineWidth" << "0" << "0"
                                      << width.arg("Cursor 1");
    QTest::newRow("cursor 2 width letter") << "chkSeriesCursor2Enabled" << "editSeriesCursor2LineWidth" << "x" << "x"
                                           << width.arg("Cursor 2");
    // An empty box name means the edit is enabled without clicking anything, so step skips the
    // click.
    QTest::newRow("peak width empty") << "" << "editSeriesPeakLineWidth" << "" << "" << width.arg("the Peak Level graph");
    // The edit takes one character: typing 10 leaves 1, which is a width.
    QTest::newRow("integrating width 10") << "" << "editSeriesIntLineWidth" << "10" << "1" << QString();
    QTest::newRow("integrating width 0") << "" << "editSeriesIntLineWidth" << "0" << "0"
                                         << width.arg("the Integrating graph");
    QTest::newRow("short-term width letter") << "" << "editSeriesSTMaxLineWidth" << "-" << "-"
                                             << width.arg("the Shortterm graph");
    // A value holding both a thousands comma and a decimal point is refused, not read as 1000.5.
    QTest::newRow("right axis maximum") << "chkAxisRightAuto" << "editAxisRightMax" << "1,000.5" << "1,000.5"
                                        << "Please enter a valid maximum value for the right axis.";
    QTest::newRow("peak rule high") << "chkTablePeakColorHigh" << "editTablePeakColorHigh" << "abc" << "abc"
                                    << "Please enter a valid maximum value for the \"Table Peak Colour\".";
    // An empty level edit is refused as well as an unreadable one.
    QTest::newRow("integrating rule low") << "chkTableIntColorLow" << "editTableIntColorLow" << "" << ""
                                          << "Please enter a valid minimum value for the \"Integrating Colour\".";
}
// clang-format on

void tst_FormOptions::badEntriesAreRefusedWithTheirMessage()
{
    QFETCH(QString, box);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    Rig rig;
    // A copy taken before the dialog opens, to show afterwards which parts of the settings a
    // refused OK left alone.
    const TSettings before = rig.settings();
    QString sAfterOK;
    // Whether the dialog stayed open tells a refused OK from an accepted one.
    const bool bLeftOpen = rig.options([&](QDialog &dialog) {
        if (!box.isEmpty())
            click(dialog, box);
        type(dialog, edit, typed);
        pressOK(dialog);
        sAfterOK = child<QLineEdit>(dialog, edit)->text();
    });
    // The refused text stays for the operator to correct.
    QCOMPARE(sAfterOK, shown);
    // A row with no message expects OK to succeed: the one-character edit turned "10" into "1",
    // which closes the dialog and stores a width of 1.
    if (message.isEmpty()) {
        QVERIFY(!bLeftOpen);
        QCOMPARE(rig.messages, QStringList());
        QCOMPARE(rig.settings().rChartOptions.iIntLineWidth, 1);
        return;
    }
    // Any refused entry keeps the dialog open with exactly one message.
    QVERIFY(bLeftOpen);
    QCOMPARE(rig.messages, QStringList{message});
    // Only the axis switches come before the levels.
    TChartOptions expected = before.rChartOptions;
    // Only the right-axis row clicked the auto-scale box, which turns scaling off; every other row
    // expects the flag as loaded, which these rows take to be on.
    expected.bRightAxisAutoScale = box != "chkAxisRightAuto";
    QVERIFY(rig.settings().rChartOptions == expected);
    // The colour rules are not taken over when a chart entry or their own level fails, even when
    // the row clicked one of their boxes.
    QVERIFY(rig.settings().rTablePeakColorOptions == before.rTablePeakColorOptions);
    QVERIFY(rig.settings().rTableIntColorOptions == before.rTableIntColorOptions);
}

// Takes over several valid entries around one bad cursor-2 level to show that OK stops at the
// first failure after storing what came before it.
void tst_FormOptions::entriesBeforeAFailureStayTakenOver()
{
    Rig rig;
    QVERIFY(rig.options([&](QDialog &dialog) {
        // Clicks turn both axis auto-scales off and enable both cursors and the peak high rule, so
        // every edit typed below is enabled.
        for (const char *box : {"chkAxisLeftAuto", "chkAxisRightAuto", "chkSeriesCursor1Enabled",
                                "chkSeriesCursor2Enabled", "chkTablePeakColorHigh"})
            click(dialog, box);
        type(dialog, "editAxisLeftMin", "-50");
        type(dialog, "editAxisRightMax", "-2,5");
        type(dialog, "editChartCursor1Level", "-10,5");
        // "low" is the only unreadable entry; the peak high level, cursor width, peak visibility
        // and language set after it must stay unchanged.
        type(dialog, "editChartCursor2Level", "low");
        type(dialog, "editTablePeakColorHigh", "-1");
        type(dialog, "editSeriesCursor1LineWidth", "5");
        click(dialog, "chkSeriesPeakVisible");
        // Index 1 is a language other than the stored index 0, so a take-over would show in iLNG.
        child<QComboBox>(dialog, "cboLanguage")->setCurrentIndex(1);
        pressOK(dialog);
    }));
    // A single message: checking ends at the first refused level.
    QCOMPARE(rig.messages, QStringList{"Please enter a valid level for cursor 2."});
    const TSettings &s = rig.settings();
    // A default-constructed settings object gives the values the rig started from.
    const TSettings defaults;
    // Taken over: the axis switches and the levels before the bad one.
    QCOMPARE(s.rChartOptions.bLeftAxisAutoScale, false);
    QCOMPARE(s.rChartOptions.bRightAxisAutoScale, false);
    QCOMPARE(s.rChartOptions.fLeftAxisMin, -50.0);
    // "-2,5" is read with its comma as -2.5.
    QCOMPARE(s.rChartOptions.fRightAxisMax, -2.5);
    QCOMPARE(s.rChartOptions.fCursor1, -10.5);
    // Not taken over: the bad level and everything after it.
    QCOMPARE(s.rChartOptions.fCursor2, defaults.rChartOptions.fCursor2);
    QCOMPARE(s.rTablePeakColorOptions.rMax.fLevel, defaults.rTablePeakColorOptions.rMax.fLevel);
    // chkSeriesPeakVisible was clicked, yet the peak graph stays enabled because it comes after
    // the failing level.
    QCOMPARE(s.rChartOptions.bPeakEnabled, true);
    QCOMPARE(s.rChartOptions.iCursor1LineWidth, 1);
    QCOMPARE(s.rChartOptions.bCursor1Enable, false);
    QCOMPARE(s.rTablePeakColorOptions.rMax.bEnabled, false);
    QCOMPARE(s.iLNG, 0);
}

// clang-format off
void tst_FormOptions::dataFieldsChooseOneFormPerGroup_data()
{
    // Fields toggled in order on the Data Selection page, against the fields that must end up
    // checked, listed in the order of the page.
    QTest::addColumn<QStringList>("toggled");
    QTest::addColumn<QStringList>("checked");

    // The stored defaults: each group's plain value plus peak channel and peak count, with no
    // minimum or maximum.
    const QStringList defaults{"Peak Level.", "Peak Channel.", "Peak Count.", "Shortterm.", "Integrating."};
    QTest::newRow("as stored") << QStringList{} << defaults;
    QTest::newRow("a minimum unchecks its value")
        << QStringList{"Shortterm Min."}
        << QStringList{"Peak Level.", "Peak Channel.", "Peak Count.", "Shortterm Min.", "Integrating."};
    // Minimum then maximum end with both checked, and checking the value then unchecks both, which
    // leads back to the defaults.
    QTest::newRow("the value unchecks minimum and maximum")
        << QStringList{"Shortterm Min.", "Shortterm Max.", "Shortterm."} << defaults;
    // Minimum and maximum of one group may be checked together; both replace the plain value.
    QTest::newRow("minimum and maximum together")
        << QStringList{"Integrating Min.", "Integrating Max."}
        << QStringList{"Peak Level.", "Peak Channel.", "Peak Count.", "Shortterm.", "Integrating Min.",
                       "Integrating Max."};
    QTest::newRow("peak maximum unchecks peak level")
        << QStringList{"Peak Level Max."}
        << QStringList{"Peak Level Max.", "Peak Channel.", "Peak Count.", "Shortterm.", "Integrating."};
    // Peak channel and peak count are not tied to any other field, so toggling them only removes
    // them.
    QTest::newRow("channel and count are free")
        << QStringList{"Peak Channel.", "Peak Count."} << QStringList{"Peak Level.", "Shortterm.", "Integrating."};
    QTest::newRow("unchecking a value checks nothing")
        << QStringList{"Integrating."} << QStringList{"Peak Level.", "Peak Channel.", "Peak Count.", "Shortterm."};
    // btnDefaultDataTypes undoes any mix of changes and restores the stored defaults.
    QTest::newRow("Default after changes")
        << QStringList{"Peak Level Min.", "Shortterm Max.", "Peak Count.", "Integrating Max.", "Default"} << defaults;
}
// clang-format on

void tst_FormOptions::dataFieldsChooseOneFormPerGroup()
{
    QFETCH(QStringList, toggled);
    QFETCH(QStringList, checked);
    Rig rig;
    QStringList shown;
    // Whether the dialog stays open is not checked here; only the checked fields on the page and
    // in the settings are.
    rig.options([&](QDialog &dialog) {
        clickNode(dialog, "Data Selection.");
        for (const QString &field : toggled) {
            if (field == "Default")
                click(dialog, "btnDefaultDataTypes");
            else
                toggleDataField(dialog, field);
        }
        // The page's state before OK, compared later with what OK stored.
        shown = checkedDataFields(dialog);
        pressOK(dialog);
    });
    QCOMPARE(shown, checked);
    const TDataOptions &o = rig.settings().DataOptions;
    // Flags in the same order as the names at the next declaration; the two lists must stay
    // aligned index by index.
    const bool flags[] = {o.bEnablePeakLevel,   o.bEnablePeakLevelMin,   o.bEnablePeakLevelMax,  o.bEnablePeakChannel,
                          o.bEnablePeakCount,   o.bEnableShortTerm,      o.bEnableShortTermMin,  o.bEnableShortTermMax,
                          o.bEnableIntegrating, o.bEnableIntegratingMin, o.bEnableIntegratingMax};
    const QStringList items{"Peak Level.",  "Peak Level Min.",  "Peak Level Max.", "Peak Channel.",
                            "Peak Count.",  "Shortterm.",       "Shortterm Min.",  "Shortterm Max.",
                            "Integrating.", "Integrating Min.", "Integrating Max."};
    QStringList stored;
    for (int i = 0; i < items.size(); ++i) {
        if (flags[i])
            stored << items.at(i);
    }
    // Because stored is built in page order, every row's expected list must be written in that
    // order too.
    QCOMPARE(stored, checked);
}

// clang-format off
void tst_FormOptions::pageTreeShowsThePageOfEachNode_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("page");
    // Each tree node's text paired with the object name of the page it must show.
    const QList<QPair<const char *, const char *>> nodes{
        {"Global Options.", "pnlDefault"},         {"Table Options.", "pnlTableOptions"},
        {"Table Colour Rules.", "pnlTableColor"}, {"Chart Options.", "pnlChartOptions"},
        {"Loudness Graph.", "pnlChartInt"},       {"Peak Level Graph.", "pnlChartPeak"},
        {"Cursors.", "pnlChartCursors"},          {"Export Options.", "pnlExportOptions"},
        {"PDF Files.", "pnlPDF"},                 {"Organisation.", "pnlOrganisation"},
        {"CSV Files.", "pnlCSVFile"},             {"Timecode Options.", "pnlTC"},
        {"Advanced Options.", "pnlAdvanced"},     {"Data Selection.", "pnlDataSelect"},
        {"Loudness Profiles.", "pnlLoudnessProfiles"},
    };
    // The node text also names the row.
    for (const auto &[node, page] : nodes)
        QTest::newRow(node) << QString::fromLatin1(node) << QString::fromLatin1(page);
}
// clang-format on

void tst_FormOptions::pageTreeShowsThePageOfEachNode()
{
    QFETCH(QString, node);
    QFETCH(QString, page);
    // The only page expected after clicking is the node's own.
    const QStringList expected = page.isEmpty() ? QStringList{} : QStringList{page};
    Rig rig;
    QStringList firstShown, shown, shownAgain;
    // The first opening always starts on the global page; the node is clicked, then the dialog is
    // cancelled.
    rig.options([&](QDialog &dialog) {
        firstShown = shownPages(dialog);
        clickNode(dialog, node);
        shown = shownPages(dialog);
        click(dialog, "btnCancel");
    });
    // The page stays for the next opening.
    rig.options([&](QDialog &dialog) { shownAgain = shownPages(dialog); });
    // Before any click, only pnlDefault is shown.
    QCOMPARE(firstShown, QStringList{"pnlDefault"});
    QCOMPARE(shown, expected);
    QCOMPARE(shownAgain, expected);

    // The tree's order, as opposed to the row order above: Loudness Profiles comes before Advanced
    // Options and its Data Selection child.
    const QStringList order{
        "Global Options.",   "Table Options.",    "Table Colour Rules.", "Chart Options.",    "Loudness Graph.",
        "Peak Level Graph.", "Cursors.",          "Export Options.",     "PDF Files.",        "Organisation.",
        "CSV Files.",        "Timecode Options.", "Loudness Profiles.",  "Advanced Options.", "Data Selection."};
    QStringList tree;
    // The dialog is viewed as its QDialog base so the child lookup helper can take it.
    const auto &frm = static_cast<const QDialog &>(*rig.dialog);
    // QTreeWidgetItemIterator visits every item depth first, so each child follows its parent, as
    // in the order list.
    for (QTreeWidgetItemIterator it(child<QTreeWidget>(frm, "treeOptions")); *it; ++it)
        tree << (*it)->text(0);
    QCOMPARE(tree, order);
}

void tst_FormOptions::enablingRulesFollowTheBoxes()
{
    Rig rig;
    TSettings &s = rig.settings();
    // Settings changed before the dialog opens, so the first record shows how the dialog loads
    // them.
    s.rChartOptions.bLeftAxisAutoScale = false;
    s.rChartOptions.bIntEnabled = false;
    s.rChartOptions.bCursor2Enable = true;
    s.rTableSTMaxColorOptions.rMin.bEnabled = true;
    struct TState
    {
        QString sName;
        bool bEnabled;
    };
    QList<QList<TState>> states;
    // Visibility of two colour images: integrating graph and short-term maximum low rule, each
    // before and after the clicks.
    bool bSwatchShown[4] = {};
    // Records one row of enabled states per call, in the fixed name order that the loaded and
    // flipped lists follow index by index.
    const auto record = [&](const QDialog &dialog) {
        QList<TState> row;
        for (const char *name :
             {"editAxisLeftMin", "editAxisLeftMax", "editAxisRightMin", "editSeriesIntLineWidth",
              "pnlSeriesIntLineColor", "editSeriesPeakLineWidth", "chkSeriesCursor1Visible", "editChartCursor1Level",
              "pnlSeriesCursor1LineColor", "chkSeriesCursor2Visible", "editTableSTMaxColorLow", "pnlTableSTMaxLow",
              "editTableSTMaxColorHigh", "pnlTableSTMaxDefault", "btnDefaultSettings"})
            row.append({name, child<QWidget>(dialog, name)->isEnabled()});
        states.append(row);
    };
    rig.options([&](QDialog &dialog) {
        record(dialog);
        bSwatchShown[0] = !child<QLabel>(dialog, "imgSeriesIntLineColor")->isHidden();
        bSwatchShown[1] = !child<QLabel>(dialog, "imgTableSTMaxLow")->isHidden();
        // Each click toggles one box, and each box rules at least one of the recorded controls.
        for (const char *box : {"chkAxisLeftAuto", "chkAxisRightAuto", "chkSeriesIntVisible", "chkSeriesPeakVisible",
                                "chkSeriesCursor1Enabled", "chkSeriesCursor2Enabled", "chkTableSTMaxColorLow",
                                "chkTableSTMaxColorHigh", "chkTableSTMaxColorDefault", "chkDefaultSettings"})
            click(dialog, box);
        record(dialog);
        bSwatchShown[2] = !child<QLabel>(dialog, "imgSeriesIntLineColor")->isHidden();
        bSwatchShown[3] = !child<QLabel>(dialog, "imgTableSTMaxLow")->isHidden();
    });
    // As loaded: the left axis is manual so its edits are enabled; the right axis is automatic;
    // integrating and cursor 1 are off; cursor 2 and the short-term maximum low rule are on; the
    // default settings box is unchecked.
    const QList<bool> loaded{true,  true, false, false, false, true,  false, false,
                             false, true, true,  true,  false, false, false};
    // Every recorded control's state is the opposite of its loaded state once its box has been
    // clicked.
    const QList<bool> flipped{false, false, true,  true,  true, false, true, true,
                              true,  false, false, false, true, true,  true};
    for (int i = 0; i < loaded.size(); ++i) {
        QVERIFY2(states[0][i].bEnabled == loaded[i], qPrintable("loaded: " + states[0][i].sName));
        QVERIFY2(states[1][i].bEnabled == flipped[i], qPrintable("clicked: " + states[1][i].sName));
    }
    // A colour image shows only while its feature is on: the integrating image is hidden at load
    // and shown after the click, the low-rule image the other way round.
    QCOMPARE((QList<bool>{bSwatchShown[0], bSwatchShown[1], bSwatchShown[2], bSwatchShown[3]}),
             (QList<bool>{false, true, true, false}));
}

void tst_FormOptions::everyControlSurvivesOkAndTheSettingsFile()
{
    QTemporaryDir dir;
    Rig rig;
    // The path the file chooser answers with for the PDF logo.
    rig.chosenFile = QStringLiteral("/srv/logos/station.bmp");

    // Swatches in the order they are clicked below; each gets the next chosen colour.
    const QStringList swatches{
        "imgTablePeakHigh",          "imgTablePeakDefault",     "imgTablePeakLow",        "imgTableSTMaxHigh",
        "imgTableSTMaxDefault",      "imgTableSTMaxLow",        "imgTableSTMinHigh",      "imgTableSTMinDefault",
        "imgTableSTMinLow",          "imgTableIntHigh",         "imgTableIntDefault",     "imgTableIntLow",
        "imgSeriesIntLineColor",     "imgSeriesSTMaxLineColor", "imgSeriesPeakLineColor", "imgSeriesCursor1LineColor",
        "imgSeriesCursor2LineColor", "imgPDFOddColour",         "imgPDFEvenColor",        "imgPDFFontColourNormal"};
    // The swatch at index k in the list receives chosen colour k + 1, so imgTablePeakDefault gets
    // colour 2; this holds only while clicks follow the list order.
    const auto colour = [&](const QString &swatch) {
        return asTColor(chosenColour(int(swatches.indexOf(swatch)) + 1));
    };
    // Name stems from which each rule's box, swatch and edit names are built.
    const QStringList rules{"TablePeak", "TableSTMax", "TableSTMin", "TableInt"};

    QStringList edited;
    QVERIFY(!rig.options([&](QDialog &dialog) {
        child<QComboBox>(dialog, "cboLanguage")->setCurrentIndex(1);
        click(dialog, "chkAskForSessionInfo");
        click(dialog, "chkAllowSessionEdit");

        clickNode(dialog, "Table Colour Rules.");
        // For each rule, the High, Default and Low boxes are checked and their swatches clicked in
        // list order.
        for (int i = 0; i < rules.size(); ++i) {
            for (const char *side : {"High", "Default", "Low"}) {
                click(dialog, "chk" + rules[i] + "Color" + side);
                clickSwatch(dialog, "img" + rules[i] + side);
            }
            // Rule i gets a high level of "-(i+1),5" and a low level of "-(40+i),0": for i = 2
            // that is -3.5 and -42.0.
            type(dialog, "edit" + rules[i] + "ColorHigh", QStringLiteral("-%1,5").arg(i + 1));
            type(dialog, "edit" + rules[i] + "ColorLow", QStringLiteral("-%1,0").arg(40 + i));
        }

        clickNode(dialog, "Loudness Graph.");
        type(dialog, "editSeriesIntLineWidth", "3");
        type(dialog, "editSeriesSTMaxLineWidth", "4");
        clickSwatch(dialog, "imgSeriesIntLineColor");
        clickSwatch(dialog, "imgSeriesSTMaxLineColor");
        click(dialog, "chkAxisLeftAuto");
        type(dialog, "editAxisLeftMin", "-70,5");
        type(dialog, "editAxisLeftMax", "-3,0");

        clickNode(dialog, "Peak Level Graph.");
        type(dialog, "editSeriesPeakLineWidth", "2");
        clickSwatch(dialog, "imgSeriesPeakLineColor");
        click(dialog, "chkSeriesPeakVisible");
        click(dialog, "chkAxisRightAuto");
        type(dialog, "editAxisRightMin", "-60,0");
        type(dialog, "editAxisRightMax", "-1,0");

        clickNode(dialog, "Cursors.");
        click(dialog, "chkSeriesCursor1Enabled");
        click(dialog, "chkSeriesCursor1Visible");
        type(dialog, "editCursor1Name", "Ref A");
        type(dialog, "editChartCursor1Level", "-23,0");
        type(dialog, "editSeriesCursor1LineWidth", "5");
        clickSwatch(dialog, "imgSeriesCursor1LineColor");
        click(dialog, "chkSeriesCursor2Enabled");
        type(dialog, "editCursor2Name", "Ref B");
        type(dialog, "editChartCursor2Level", "-31,5");
        type(dialog, "editSeriesCursor2LineWidth", "6");
        clickSwatch(dialog, "imgSeriesCursor2LineColor");

        clickNode(dialog, "PDF Files.");
        type(dialog, "editPDFHeadline", "%TITLE% / %NAME%");
        type(dialog, "editPDFHeadline1", "Second");
        click(dialog, "btnPDFLogo");
        // The empty middle line must survive as an empty entry in slUserText.
        child<QPlainTextEdit>(dialog, "memoPDFUserInfo")->setPlainText("Studio 4\n\nCopenhagen");
        clickSwatch(dialog, "imgPDFOddColour");
        clickSwatch(dialog, "imgPDFEvenColor");
        clickSwatch(dialog, "imgPDFFontColourNormal");
        click(dialog, "chkPDFChartSessionInfo");

        clickNode(dialog, "CSV Files.");
        type(dialog, "editCSVSeparationChar", "|");
        type(dialog, "editCSVDecimalSeparator", ".");
        click(dialog, "chkCSVCR");
        click(dialog, "chkCSVIncludeSessionInfo");

        clickNode(dialog, "Timecode Options.");
        click(dialog, "rdoLocalPCTime");
        click(dialog, "chkEnableSyncRTC");
        click(dialog, "chkEnableAdvancedTC");

        clickNode(dialog, "Data Selection.");
        for (const char *field : {"Peak Level Max.", "Peak Channel.", "Integrating Min."})
            toggleDataField(dialog, field);

        pressOK(dialog);
        // Control states read after OK, later compared with the dialog opened on settings read
        // back from the file.
        edited = controlStates(dialog);
    }));
    QCOMPARE(rig.messages, QStringList());
    // One colour chooser per swatch clicked, twenty in all.
    QCOMPARE(rig.coloursChosen, int(swatches.size()));
    // Only btnPDFLogo opened a file chooser, and it offered bitmaps.
    QCOMPARE(rig.fileFilters, QStringList{"Bitmaps (*.bmp);;All files (*.*)"});

    TSettings expected;
    expected.iLNG = 1;
    // The session-info boxes were clicked, flipping both flags from their defaults.
    expected.bAskForSessionInfo = false;
    expected.bAllowSessionInfoEdit = true;
    TTableColorOptions *tables[] = {&expected.rTablePeakColorOptions, &expected.rTableSTMaxColorOptions,
                                    &expected.rTableSTMinColorOptions, &expected.rTableIntColorOptions};
    for (int i = 0; i < rules.size(); ++i) {
        // Each rule level is {enabled, level, colour}; for i = 0 the high level is -1.5 and the
        // low level is -40.0.
        tables[i]->rMax = {true, -(i + 1.5), colour("img" + rules[i] + "High")};
        // The default row has no level edit, so its level stays 0.0.
        tables[i]->rDefault = {true, 0.0, colour("img" + rules[i] + "Default")};
        tables[i]->rMin = {true, -(40.0 + i), colour("img" + rules[i] + "Low")};
    }
    TChartOptions &chart = expected.rChartOptions;
    chart.iIntLineWidth = 3;
    chart.iSTMaxLineWidth = 4;
    chart.clIntColor = colour("imgSeriesIntLineColor");
    chart.clSTMaxColor = colour("imgSeriesSTMaxLineColor");
    chart.bLeftAxisAutoScale = false;
    chart.fLeftAxisMin = -70.5;
    chart.fLeftAxisMax = -3.0;
    chart.iPeakLineWidth = 2;
    chart.clPeakColor = colour("imgSeriesPeakLineColor");
    chart.bPeakEnabled = false;
    chart.bRightAxisAutoScale = false;
    chart.fRightAxisMin = -60.0;
    chart.fRightAxisMax = -1.0;
    chart.bCursor1Enable = true;
    chart.bCursor1Visible = true;
    chart.sCursor1Name = "Ref A";
    chart.fCursor1 = -23.0;
    chart.iCursor1LineWidth = 5;
    chart.clCursor1Color = colour("imgSeriesCursor1LineColor");
    chart.bCursor2Enable = true;
    chart.sCursor2Name = "Ref B";
    chart.fCursor2 = -31.5;
    chart.iCursor2LineWidth = 6;
    chart.clCursor2Color = colour("imgSeriesCursor2LineColor");
    TPDFOptions &pdf = expected.rPDFOptions;
    pdf.sHeadline = "%TITLE% / %NAME%";
    pdf.sHeadline1 = "Second";
    pdf.sUserImage = "/srv/logos/station.bmp";
    pdf.slUserText = QStringList{"Studio 4", "", "Copenhagen"};
    pdf.clOddLines = colour("imgPDFOddColour");
    pdf.clEvenLines = colour("imgPDFEvenColor");
    pdf.FontNormal.Color = colour("imgPDFFontColourNormal");
    pdf.bChartSessionInfo = false;
    // The two boxes clicked on the CSV page set the carriage-return flag and clear the
    // session-info flag.
    expected.rCSVOptions = TCSVOptions{"|", ".", true, false, false};
    // The local PC time option gives time source 1.
    expected.iTimesource = 1;
    expected.TCCtrl.SyncRTC = false;
    expected.TCCtrl.OptionEnabled = true;
    // Flags in the order used by the data-field test: Peak Level Max unchecks Peak Level, Peak
    // Channel goes off, and Integrating Min unchecks Integrating.
    expected.DataOptions = TDataOptions{false, false, true, false, true, true, false, false, false, true, false};

    compareEdited(rig.settings(), expected);
    // The file round trip below would only repeat a failure already reported.
    if (QTest::currentTestFailed())
        return;

    // Through the file and into the dialog of another window.
    const QString sINI = QDir(dir.path()).filePath("VexoLogging.INI");
    QVERIFY(rig.settings().WriteIni(sINI, 1, 0));
    Rig other;
    // A second rig reads the file into its own settings, so nothing is shared with the first.
    QVERIFY(other.settings().ReadIni(sINI, 1));
    compareEdited(other.settings(), expected);
    QStringList loaded;
    other.options([&](QDialog &dialog) { loaded = controlStates(dialog); });
    // The second dialog must load every control exactly as the first showed it after OK.
    QCOMPARE(loaded, edited);
}

// clang-format off
void tst_FormOptions::groupPagesLeadToTheirChildren_data()
{
    // A group node against the child nodes its page lists, in tree order.
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("children");
    QTest::newRow("table")    << "Table Options."    << QStringList{"Table Colour Rules."};
    QTest::newRow("chart")    << "Chart Options."    << QStringList{"Loudness Graph.", "Peak Level Graph.", "Cursors."};
    QTest::newRow("export")   << "Export Options."   << QStringList{"PDF Files.", "Organisation.", "CSV Files."};
    QTest::newRow("advanced") << "Advanced Options." << QStringList{"Data Selection."};
}
// clang-format on

// A group's page lists what the group holds, a line on each, and a click on one
// shows its page as the tree's node would.
void tst_FormOptions::groupPagesLeadToTheirChildren()
{
    QFETCH(QString, group);
    QFETCH(QStringList, children);
    Rig rig;
    rig.options([&](QDialog &dialog) {
        // The group page is shown again for each child because clicking a button leaves it.
        for (int i = 0; i < children.size(); ++i) {
            clickNode(dialog, group);
            const QStringList shown = shownPages(dialog);
            // A group node shows exactly one page, the group page.
            QCOMPARE(shown.size(), 1);
            QWidget *page = child<QWidget>(dialog, shown.first());
            const QList<QCommandLinkButton *> buttons = page->findChildren<QCommandLinkButton *>();
            // One button per child, in the same order as the tree.
            QCOMPARE(buttons.size(), children.size());
            // After Mnemonics::plain, the button's text must equal the child node's text.
            QCOMPARE(Mnemonics::plain(buttons[i]->text()), children[i]);
            QVERIFY(!buttons[i]->description().isEmpty());
            QTest::mouseClick(buttons[i], Qt::LeftButton);
            // The button selects the child in the tree, as a click on the tree would.
            QCOMPARE(child<QTreeWidget>(dialog, "treeOptions")->currentItem()->text(0), children[i]);
            // The group page is hidden once the child's page takes over.
            QVERIFY(!shownPages(dialog).contains(page->objectName()));
        }
    });
}

// The letterhead's fields go into the settings and through the file back into the
// page; the logo chooser starts where a logo was last chosen, and a logo that cannot be
// read is said so on the page.
void tst_FormOptions::organisationPageWritesTheLetterhead()
{
    QTemporaryDir dir;
    const QString sLogo = QDir(dir.path()).filePath("logo.svg");
    {
        // A small SVG that can be read, so the preview has something to show.
        QFile svg(sLogo);
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write(
            "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='40'>"
            "<rect width='80' height='40' fill='#0000ff'/></svg>");
    }
    // The mail field is typed empty and must be stored empty.
    TOrganisation expected;
    expected.sName = "Nordlys Radio";
    expected.sAddress = "Havnegade 7, 8000 Aarhus C";
    expected.sPhone = "+45 86 12 34 56";
    expected.sWeb = "nordlys.example";
    expected.sMail = "";
    expected.sLogo = sLogo;

    Rig rig;
    // The logo chooser answers with the SVG written above.
    rig.chosenFile = sLogo;
    bool bPreviewed = false;
    bool bProblemShown = false;
    rig.options([&](QDialog &dialog) {
        clickNode(dialog, "Organisation.");
        type(dialog, "editOrgName", expected.sName);
        type(dialog, "editOrgAddress", expected.sAddress);
        type(dialog, "editOrgPhone", expected.sPhone);
        type(dialog, "editOrgWeb", expected.sWeb);
        type(dialog, "editOrgMail", expected.sMail);
        // A file that is not there is said so at once.
        type(dialog, "editOrgLogo", QDir(dir.path()).filePath("gone.png"));
        // All three must hold: the problem label is shown, it carries text, and the preview is
        // hidden.
        bProblemShown = child<QLabel>(dialog, "lblOrgLogoProblem")->isVisible()
                        && !child<QLabel>(dialog, "lblOrgLogoProblem")->text().isEmpty()
                        && !child<QLabel>(dialog, "imgOrgLogo")->isVisible();
        // Emptying the field leaves the chooser to fill it with the SVG, which must then preview
        // without a problem.
        type(dialog, "editOrgLogo", "");
        click(dialog, "btnOrgLogo");
        bPreviewed = child<QLabel>(dialog, "imgOrgLogo")->isVisible()
                     && !child<QLabel>(dialog, "lblOrgLogoProblem")->isVisible();
        pressOK(dialog);
    });
    QVERIFY(bProblemShown);
    QVERIFY(bPreviewed);
    QVERIFY(rig.settings().rOrganisation == expected);
    QCOMPARE(rig.fileFilters, QStringList{"Logos (*.png *.svg);;All files (*.*)"});
    // Choosing the logo stores its folder as the last image folder.
    QCOMPARE(rig.settings().sLastFolderImage, dir.path());

    // The next chooser for an empty field starts in that folder, not the working one.
    rig.options([&](QDialog &dialog) {
        clickNode(dialog, "Organisation.");
        type(dialog, "editOrgLogo", "");
        click(dialog, "btnOrgLogo");
    });
    // value(1) is the second chooser's start folder, and QList::value gives an empty string rather
    // than failing when fewer were recorded.
    QCOMPARE(rig.fileFolders.value(1), dir.path());

    const QString sINI = QDir(dir.path()).filePath("VexoLogging.INI");
    QVERIFY(rig.settings().WriteIni(sINI, 1, 0));
    // The file is read through QSettings directly to check the keys and groups written.
    const QSettings ini(sINI, QSettings::IniFormat);
    QCOMPARE(ini.value("Organisation/Name").toString(), expected.sName);
    QCOMPARE(ini.value("Organisation/Logo").toString(), sLogo);
    QCOMPARE(ini.value("LastFolders/Image").toString(), dir.path());
    Rig other;
    QVERIFY(other.settings().ReadIni(sINI, 1));
    QVERIFY(other.settings().rOrganisation == expected);
    QString sShownName;
    // The page must show the name read back from the file when the dialog opens.
    other.options([&](QDialog &dialog) { sShownName = child<QLineEdit>(dialog, "editOrgName")->text(); });
    QCOMPARE(sShownName, expected.sName);
}

// clang-format off
void tst_FormOptions::defaultSettingsGroupFollowsTheConnection_data()
{
    // The connection state passed to applyState; each row's name tells what the state is.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("checked");
    // Expected enabled flags: the group, then its check box and its button, each judged by its own
    // switch.
    QTest::addColumn<QList<bool>>("enabled");
    QTest::newRow("not connected") << 0 << false << QList<bool>{true, true, false};
    // With no connection, the button follows the check box: off unchecked, on checked.
    QTest::newRow("not connected, box checked") << 0 << true << QList<bool>{true, true, true};
    QTest::newRow("connecting") << 1 << true << QList<bool>{false, false, false};
    // Connected: the group is disabled, yet the check box keeps its own switch on and the button's
    // is off.
    QTest::newRow("connected") << 2 << true << QList<bool>{false, true, false};
    QTest::newRow("logging keeps it") << 3 << true << QList<bool>{true, true, true};
    QTest::newRow("database state keeps it") << 6 << true << QList<bool>{true, true, true};
}
// clang-format on

void tst_FormOptions::defaultSettingsGroupFollowsTheConnection()
{
    QFETCH(int, state);
    QFETCH(bool, checked);
    QFETCH(QList<bool>, enabled);
    Rig rig;
    TfrmOptions &options = *rig.dialog;
    // Set before the states are applied, so the button's rule sees the row's check.
    options.chkDefaultSettings()->setChecked(checked);
    // Every row passes through state 0 before its own state.
    options.applyState(0);
    options.applyState(state);
    // Each control's own switch; the group's switch disables what it holds on screen.
    QCOMPARE((QList<bool>{options.grpDefaultSettings()->isEnabled(),
                          options.chkDefaultSettings()->isEnabledTo(options.grpDefaultSettings()),
                          options.btnDefaultSettings()->isEnabledTo(options.grpDefaultSettings())}),
             enabled);
}

QTEST_MAIN(tst_FormOptions)
#include "tst_formoptions.moc"

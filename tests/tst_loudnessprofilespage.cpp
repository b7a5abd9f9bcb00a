// The Options page of the loudness profiles alone, with its editor answered through the
// dialog seam: adding, editing, copying a shipped profile and deleting one, bad entries
// refused with their message, and the station default kept in the settings file.

#include "OptionsDialogSteps.h"

#include "settings/SettingsFile.h"
#include "ui/dialogs/options/LoudnessProfilesPage.h"
#include "ui/platform/DialogSeam.h"
#include "ui/platform/TranslatedTexts.h"
#include "verdict/LoudnessProfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace OptionsDialogSteps;

namespace {

// The page over a window of its own; every message and the editor answered.
struct Rig : OptionsAnswers
{
    // Builds the page from default-constructed settings, so every test starts with no stored
    // profile and the default read at 211 is "ebu-r128"; later loads, as at 241 and 292, replace
    // what this one showed.
    Rig() { page.load(settings); }

    // Presses the page's button; the editor it opens gets `step`. True when the step
    // left the editor open.
    bool press(
        QPushButton *button, const std::function<void(QDialog &)> &step = [](QDialog &) {})
    {
        return run(step, [button] { button->click(); });
    }

    // Walks the rows, making each one current, until the page's own details text begins with "Id:
    // <sId>" and a line break. The break matters: select("ebu-r128") stops only where the details
    // begin "Id: ebu-r128\n", never at "Id: ebu-r128-s1\n", since a dash follows there.
    void select(const QString &sId)
    {
        for (int i = 0; i < page.lstProfiles->count(); ++i) {
            page.lstProfiles->setCurrentRow(i);
            if (page.lblProfileDetails->text().startsWith(QStringLiteral("Id: %1\n").arg(sId)))
                return;
        }
        // No row matched; qFatal aborts the whole test run, not just this test.
        qFatal("no profile %s", qPrintable(sId));
    }

    // Applies onto a copy, so rig.settings stays as loaded and each call shows the page's present
    // state without piling results from earlier calls.
    TSettings applied() const
    {
        TSettings result = settings;
        page.apply(result);
        return result;
    }

    // Members are built in declaration order, so the page must stay last: it takes the window and
    // texts by reference when it is constructed.
    TSettings settings;
    QWidget window;
    TranslatedTexts texts{"TfrmOptions"};
    LoudnessProfilesPage page{window, texts, &window};
};

// Handles the pairs in the order given, so each check box is set before the line edit listed after
// it is typed; a name starting with "chk" is a check box, any other name a line edit.
void fill(QDialog &editor, const QList<QPair<QString, QString>> &fields)
{
    for (const auto &[name, text] : fields) {
        if (name.startsWith(QLatin1String("chk"))) {
            auto *box = child<QCheckBox>(editor, name);
            // "on" means checked and any other text unchecked; the box is clicked only when its
            // state differs, so "off" on an unchecked box leaves it alone.
            if (box->isChecked() != (text == QLatin1String("on")))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        } else {
            type(editor, name, text);
        }
    }
}

// A complete, valid entry; the bad-entry rows spoil one field of it at a time. The target uses a
// decimal comma while the deviations use a dot, and both are expected to be read as the same
// decimal point.
const QList<QPair<QString, QString>> kNews{
    {"editProfileId", "station-news"},
    {"editProfileName", "Station News"},
    {"editProfileVersion", "2026"},
    {"editTargetLoudness", "-24,5"},
    {"editDeviationBelow", "1.5"},
    {"editDeviationAbove", "0.5"},
    {"chkMaxTruePeak", "on"},
    {"editMaxTruePeak", "-2"},
    {"chkMaxShortTerm", "on"},
    {"editMaxShortTerm", "-20"},
    {"chkMaxGap", "on"},
    {"editMaxGap", "3"},
    {"editProfileSource", "House rules, news desk"},
};

// The profile kNews must produce, with its values in the same order as kNews.
LoudnessProfile newsProfile()
{
    return {"station-news", "Station News", "2026", -24.5, 1.5, 0.5, -2.0, -20.0, 3, "House rules, news desk"};
}

} // namespace

// Each test builds a Rig of its own, so no profile, message or answer carries over from one test
// to the next.
class tst_LoudnessProfilesPage : public QObject
{
    Q_OBJECT

private slots:
    void addEditCopyAndDelete();
    void badEntriesAreRefusedWithTheirMessage_data();
    void badEntriesAreRefusedWithTheirMessage();
    void stationDefaultIsStoredAndReadBack();
    void advisoryLimitsAreStoredAndReadBack();
    void longNamesAreCutWithTheirWholeTextInTheTip();
};

void tst_LoudnessProfilesPage::addEditCopyAndDelete()
{
    Rig rig;
    // The shipped profiles can be copied, never edited or deleted.
    rig.select("ebu-r128");
    QVERIFY(!rig.page.btnProfileEdit->isEnabled());
    QVERIFY(!rig.page.btnProfileDelete->isEnabled());
    QVERIFY(rig.page.btnProfileCopy->isEnabled());

    // False from press means OK closed the editor; the stored list then holds only the new
    // profile, so shipped profiles are never part of aLoudnessProfiles.
    QVERIFY(!rig.press(rig.page.btnProfileAdd, [](QDialog &editor) {
        fill(editor, kNews);
        pressOK(editor);
    }));
    QCOMPARE(rig.applied().aLoudnessProfiles, QList<LoudnessProfile>{newsProfile()});
    // Edit is enabled now where it was not for ebu-r128, so the added profile has become the
    // selected one.
    QVERIFY(rig.page.btnProfileEdit->isEnabled());

    // Editing: a limit unchecked is no longer held.
    QVERIFY(!rig.press(rig.page.btnProfileEdit, [](QDialog &editor) {
        // The comma typed in kNews comes back with a dot.
        QCOMPARE(child<QLineEdit>(editor, "editTargetLoudness")->text(), QStringLiteral("-24.5"));
        fill(editor, {{"editTargetLoudness", "-23"}, {"chkMaxShortTerm", "off"}});
        pressOK(editor);
    }));
    LoudnessProfile edited = newsProfile();
    edited.fTargetLoudness = -23.0;
    // Unchecking clears the value outright rather than keeping -20 unused.
    edited.fMaxShortTermLoudness.reset();
    QCOMPARE(rig.applied().aLoudnessProfiles, QList<LoudnessProfile>{edited});

    // A copy of a shipped profile keeps its figures and source under an id of its own.
    rig.select("ebu-r128-s1");
    // OK with nothing changed: the copy gets "-copy" on its id and " (copy)" on its name, and is
    // appended after the edited profile.
    QVERIFY(!rig.press(rig.page.btnProfileCopy, [](QDialog &editor) { pressOK(editor); }));
    LoudnessProfile copy = *LoudnessProfiles::find("ebu-r128-s1");
    copy.sId = "ebu-r128-s1-copy";
    copy.sName += " (copy)";
    QCOMPARE(rig.applied().aLoudnessProfiles, (QList<LoudnessProfile>{edited, copy}));

    // Deleting asks; No keeps the profile.
    rig.select("station-news");
    // No leaves the list at two profiles; the message names the profile by its name and version.
    rig.messageAnswer = DialogSeam::mbNo;
    rig.press(rig.page.btnProfileDelete);
    QCOMPARE(rig.messages.size(), 1);
    QVERIFY(rig.messages.first().contains("Station News 2026"));
    QCOMPARE(rig.applied().aLoudnessProfiles.size(), 2);
    rig.messageAnswer = DialogSeam::mbYes;
    rig.press(rig.page.btnProfileDelete);
    QCOMPARE(rig.applied().aLoudnessProfiles, QList<LoudnessProfile>{copy});
    // Cancel of the editor adds nothing.
    QVERIFY(!rig.press(rig.page.btnProfileAdd, [](QDialog &editor) {
        fill(editor, kNews);
        click(editor, "btnCancel");
    }));
    QCOMPARE(rig.applied().aLoudnessProfiles, QList<LoudnessProfile>{copy});
}

// clang-format off
void tst_LoudnessProfilesPage::badEntriesAreRefusedWithTheirMessage_data()
{
    // Each row overwrites one field of kNews with a bad text; "message" is a fragment the single
    // message must contain. An id with a blank or a capital letter is refused like an empty one,
    // and an id a shipped profile holds is refused too.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("no id")           << "editProfileId" << ""           << "Please enter an id";
    QTest::newRow("id with blanks")  << "editProfileId" << "my profile" << "Please enter an id";
    QTest::newRow("id upper case")   << "editProfileId" << "News"       << "Please enter an id";
    QTest::newRow("shipped id")      << "editProfileId" << "ebu-r128"   << "already has this id";
    QTest::newRow("no name")         << "editProfileName" << " "        << "Please enter a name";
    QTest::newRow("target no number") << "editTargetLoudness" << "-23 LUFS" << "target loudness between";
    // Any positive target is refused, even 0.1.
    QTest::newRow("target positive") << "editTargetLoudness" << "0.1"   << "target loudness between";
    QTest::newRow("negative below")  << "editDeviationBelow" << "-1"    << "deviation below";
    // The comma here is not taken as a thousands separator, so the text is refused.
    QTest::newRow("above no number") << "editDeviationAbove" << "1,000.5" << "deviation above";
    QTest::newRow("true peak")       << "editMaxTruePeak" << "x"        << "maximum true peak";
    QTest::newRow("short-term")      << "editMaxShortTerm" << "3"       << "maximum shortterm";
    QTest::newRow("gap fraction")    << "editMaxGap" << "1.5"           << "whole seconds";
    QTest::newRow("gap negative")    << "editMaxGap" << "-2"            << "whole seconds";
}
// clang-format on

void tst_LoudnessProfilesPage::badEntriesAreRefusedWithTheirMessage()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Rig rig;
    // True means the editor stayed open after the refused OK.
    QVERIFY(rig.press(rig.page.btnProfileAdd, [&](QDialog &editor) {
        fill(editor, kNews);
        // Typed after fill, so the bad text replaces the good one.
        type(editor, field, text);
        pressOK(editor);
    }));
    QCOMPARE(rig.messages.size(), 1);
    QVERIFY2(rig.messages.first().contains(message), qPrintable(rig.messages.first()));
    QVERIFY(rig.applied().aLoudnessProfiles.isEmpty());
}

void tst_LoudnessProfilesPage::stationDefaultIsStoredAndReadBack()
{
    QTemporaryDir dir;
    const QString sINI = dir.filePath("VexoLogging.INI");
    Rig rig;
    QCOMPARE(rig.page.cboDefaultProfile->currentData().toString(), QStringLiteral("ebu-r128"));
    rig.press(rig.page.btnProfileAdd, [](QDialog &editor) {
        fill(editor, kNews);
        pressOK(editor);
    });
    // A profile that holds no optional limit, stored without them.
    rig.select("ebu-r128");
    rig.press(rig.page.btnProfileCopy, [](QDialog &editor) {
        // A copy of ebu-r128 under id "plain" with its true peak unchecked; it becomes the second
        // stored profile, checked at 232.
        fill(editor, {{"editProfileId", "plain"}, {"chkMaxTruePeak", "off"}});
        pressOK(editor);
    });
    QComboBox *choice = rig.page.cboDefaultProfile;
    choice->setCurrentIndex(choice->findData("station-news"));
    // setCurrentIndex does not emit activated, which Qt emits only for a user's pick, so it is
    // emitted here as that pick would.
    emit choice->activated(choice->currentIndex());
    const TSettings written = rig.applied();
    QVERIFY(written.WriteIni(sINI, 1, 0));

    TSettings read;
    QVERIFY(read.ReadIni(sINI, 1));
    QCOMPARE(read.sDefaultProfile, QStringLiteral("station-news"));
    QCOMPARE(read.aLoudnessProfiles, written.aLoudnessProfiles);
    // A limit left out is written without a value and read back empty.
    QVERIFY(!read.aLoudnessProfiles.at(1).fMaxTruePeak);
    // stationDefault turns the stored id into the whole profile.
    QCOMPARE(LoudnessProfiles::stationDefault(read), newsProfile());
    // Reading twice gives the profiles once.
    QVERIFY(read.ReadIni(sINI, 1));
    QCOMPARE(read.aLoudnessProfiles.size(), 2);

    // The page shows the stored default; deleting it gives the program's default back.
    Rig again;
    again.settings = read;
    // Loaded again, since the constructor loaded the empty settings.
    again.page.load(again.settings);
    QCOMPARE(again.page.cboDefaultProfile->currentData().toString(), QStringLiteral("station-news"));
    again.select("station-news");
    again.press(again.page.btnProfileDelete);
    // Deleting the profile that was the default falls back to "ebu-r128".
    QCOMPARE(again.applied().sDefaultProfile, QStringLiteral("ebu-r128"));
}

void tst_LoudnessProfilesPage::advisoryLimitsAreStoredAndReadBack()
{
    QTemporaryDir dir;
    const QString sINI = dir.filePath("VexoLogging.INI");
    Rig rig;
    rig.press(rig.page.btnProfileAdd, [](QDialog &editor) {
        fill(editor, kNews);
        // A second fill after kNews, so only the advisory box changes.
        fill(editor, {{"chkMaxTruePeakAdvisory", "on"}});
        pressOK(editor);
    });
    // A copy of A/85 keeps its true peak advisory, until it is made required.
    rig.select("atsc-a85");
    rig.press(rig.page.btnProfileCopy, [](QDialog &editor) {
        fill(editor, {{"editProfileId", "a85-copy"}});
        pressOK(editor);
    });
    // Selected again so the second copy is also made from the shipped A/85.
    rig.select("atsc-a85");
    rig.press(rig.page.btnProfileCopy, [](QDialog &editor) {
        fill(editor, {{"editProfileId", "a85-required"}, {"chkMaxTruePeakAdvisory", "off"}});
        pressOK(editor);
    });
    const TSettings written = rig.applied();
    // In the order added: the news profile, a85-copy, then a85-required.
    QCOMPARE(written.aLoudnessProfiles.size(), 3);
    LoudnessProfile news = newsProfile();
    news.bTruePeakAdvisory = true;
    QCOMPARE(written.aLoudnessProfiles.at(0), news);
    QVERIFY(written.aLoudnessProfiles.at(1).bTruePeakAdvisory);
    QVERIFY(!written.aLoudnessProfiles.at(2).bTruePeakAdvisory);
    rig.select("station-news");
    // The limit of -2 shows with one decimal and marked advisory.
    QVERIFY2(rig.page.lblProfileDetails->text().contains("Max. true peak: -2.0 dBTP (advisory)"),
             qPrintable(rig.page.lblProfileDetails->text()));

    QVERIFY(written.WriteIni(sINI, 1, 0));
    TSettings read;
    QVERIFY(read.ReadIni(sINI, 1));
    QCOMPARE(read.aLoudnessProfiles, written.aLoudnessProfiles);
}

// The list needed sideways scrolling for a long name.
void tst_LoudnessProfilesPage::longNamesAreCutWithTheirWholeTextInTheTip()
{
    Rig rig;
    // A single stored profile whose name cannot fit 420 px; its short-term and gap limits are left
    // empty.
    rig.settings.aLoudnessProfiles = {{"long", "Danmarks Radio, udsendelser til tegnsprogstolkede nyhedsprogrammer",
                                       "2026", -23.0, 1.0, 1.0, -1.0, std::nullopt, std::nullopt, "test"}};
    rig.page.load(rig.settings);
    rig.window.resize(420, 300);
    rig.page.resize(420, 300);
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QListWidget *list = rig.page.lstProfiles;
    // The long name is cut to fit, so no sideways scrolling appears.
    QVERIFY(!list->horizontalScrollBar()->isVisible());

    const auto hover = [list](int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // The same ToolTip help event a hover produces, sent to the viewport at the row's centre.
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &help);
    };
    const int last = list->count() - 1;
    // The row's right edge lies inside the view, so the row is no wider than the list.
    QVERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(last)).topRight()));
    hover(last);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), list->item(last)->text());
    // A name that fits needs no tip.
    hover(0);
    // Retried, since the tip shown for the last row may take a moment to close.
    QTRY_VERIFY(!QToolTip::isVisible());
}

// Gives the test a main that creates the application object the widgets need and runs every slot
// in order.
QTEST_MAIN(tst_LoudnessProfilesPage)
#include "tst_loudnessprofilespage.moc"

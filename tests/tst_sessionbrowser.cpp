// The session browser wired as the window wires it, on session files made for each test: the
// list and its filter, the detail and statistics, loading, painting, deleting and
// editing sessions (a sealed one keeps its seal and lists the edit), the data filter,
// and the session being logged.

#include "SessionFileFixture.h"

#include "access/CurrentStore.h"
#include "browse/SessionDataModel.h"
#include "browse/SessionListModel.h"
#include "capture/Datagram.h"
#include "capture/LoggingController.h"
#include "core/ApplicationLog.h"
#include "settings/ColorMath.h"
#include "settings/ColorText.h"
#include "settings/MainGuiState.h"
#include "store/LoadedSession.h"
#include "store/SessionSealStore.h"
#include "store/dbSQLite.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/FormFilter.h"
#include "ui/dialogs/FormFilterSessions.h"
#include "ui/dialogs/FormSessionInfo.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/SealMark.h"
#include "ui/pages/SessionBrowser.h"
#include "ui/pages/SessionBrowserHints.h"
#include "ui/pages/SessionDataDelegate.h"
#include "ui/pages/SessionEditList.h"
#include "ui/pages/SessionListDelegate.h"
#include "ui/pages/SessionVerdictView.h"
#include "ui/platform/InterfaceTranslation.h"
#include "verdict/LoudnessProfiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

using namespace DialogSeam;
using DataSelection::DataColumn;

namespace {

// Report ids of the three sessions fillFile writes. kEmpty gets no samples and kSecond gets one,
// so deleting kFirst leaves a single level row.
const QString kFirst = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
const QString kSecond = QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002");
const QString kEmpty = QStringLiteral("CCCCCCCC-0000-4000-8000-000000000003");

// Catalogue text of an entry, in language 0 unless another is passed. The tests build their
// expected labels, headers and messages with it rather than writing the texts out.
QString text(int entry, int iLNG = 0)
{
    return Catalogue::Text(entry, iLNG);
}

// Two sessions with samples and one without, the first with a hundred samples.
void fillFile(SessionFileFixture &file)
{
    // All three sessions hang off one start. kFirst is at 09:00 on the day, kSecond 36000 s later
    // at 19:00 the same day, and kEmpty a day later.
    const QDateTime day(QDate(2024, 3, 10), QTime(9, 0));
    file.session(kFirst, QStringLiteral("Morning show"), day, QStringLiteral("M1"));
    file.session(kSecond, QStringLiteral("Evening news"), day.addSecs(36000), QStringLiteral("E2"), {}, 1);
    file.session(kEmpty, QStringLiteral("Nothing logged"), day.addDays(1));
    // A hundred samples one second apart: i becomes minutes i/60 and seconds i%60. So i=0 gives
    // 10:00:00:00, and i=99 gives 10:01:39:00, the timecode the statistics show for the final
    // integrated value.
    for (int i = 0; i < 100; ++i) {
        const QString timeCode =
            QStringLiteral("10:%1:%2:00").arg(i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        // One peak on channel 2 at -1.0 (the highest), the rest well below.
        const bool bPeak = i == 40;
        // Levels by i: peak runs -20.0 down to -29.9 (i=99), except -1.0 at i=40. Short-term is
        // -18.0 when i%7 is 0, down to -24.0. The next value runs -30.0 to -34.0 by i%5.
        // Integrated is -24.0 at i=0, rising to -23.01 at i=99, shown as -23.0 LU.
        file.sample(kFirst, timeCode, bPeak ? 2 : 0, bPeak ? -1.0 : -20.0 - i * 0.1, -18.0 - (i % 7), -30.0 - (i % 5),
                    -24.0 + i * 0.01);
    }
    // kSecond's one sample brings the file to 101 level rows, the count the delete test starts
    // from.
    file.sample(kSecond, QStringLiteral("20:00:00:00"), 0, -3.0, -22.0, -33.0, -23.0);
}

// The session browser on the fixture's file with the database page, the settings,
// the logging side's current session, the wait indicator and the session information
// dialog, wired as the window wires them; every message answered and recorded.
struct Rig
{
    // Every message is recorded and answered with messageAnswer when the request offers Yes, else
    // with OK. Every dialog goes to onDialog when a test has set one, else it is rejected, so no
    // modal window is left waiting.
    explicit Rig(SessionFileFixture &file)
        : answerers(
            [this](const TMessageRequest &request) {
                messages << request.sText;
                return request.buttons & mbYes ? messageAnswer : mbOK;
            },
            [this](QDialog &dialog) {
                if (onDialog)
                    return onDialog(dialog);
                dialog.reject();
                return int(QDialog::Rejected);
            })
    {
        // The page fills the window through a layout, so its grids get a real size for the
        // painting, scrolling and mouse checks.
        window.resize(1200, 800);
        (new QVBoxLayout(&window))->addWidget(page);
        // The last argument lets the browser ask the controller for the session being logged. That
        // is how it knows which row to mark and which session to refuse to delete.
        sessionBrowser = new TSessionBrowser(window, *page, settings, current, loaded, *waitIndicator, *sessionInfo,
                                             [this] { return controller.sCurrentSession(); });
        // The browser's state requests go to the page, and the controller's session start, state
        // and stored signals reach the browser. Without the sessionStored link, a newly logged
        // session's row would not be listed.
        QObject::connect(sessionBrowser, &TSessionBrowser::guiStateRequested, page, &TDatabasePage::applyState);
        QObject::connect(&controller, &TLoggingController::sessionStarted, sessionBrowser,
                         &TSessionBrowser::CurrentSessionChanged);
        QObject::connect(&controller, &TLoggingController::guiStateRequested, sessionBrowser,
                         &TSessionBrowser::CurrentSessionChanged);
        QObject::connect(&controller, &TLoggingController::sessionStored, sessionBrowser,
                         &TSessionBrowser::SessionStored);
        // Texts are set before the file opens, so the grids have their labels when the list is
        // first filled.
        retranslate();
        // On failure QVERIFY returns from the constructor with the test marked failed, leaving the
        // list unfilled and the window unshown.
        QVERIFY(current.openFile(file.path));
        // The page is put in its database-open state before DatabaseChanged fills the list from
        // the file.
        page->applyState(gsDatabaseOpen);
        sessionBrowser->DatabaseChanged();
        window.show();
        // The window must be exposed before any grab or tooltip can be checked. settle then waits
        // out the first list query, and processEvents lets queued results reach the widgets.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // QTRY_VERIFY polls while processing events, for up to five seconds by default, so results
        // posted back from other threads are delivered.
        settle();
        QCoreApplication::processEvents();
    }

    // The browser's statements run off this thread: their results are waited for.
    void settle() { QTRY_VERIFY(!sessionBrowser->isBusy()); }

    // Passes the language, data options and integrated colour options to the page. A test that
    // changes these in settings calls it before loading, so headers and labels follow.
    void retranslate() { page->retranslate(settings.iLNG, settings.DataOptions, settings.rTableIntColorOptions); }
    TDatabasePage &db() { return *page; }
    TSessionBrowser &browser() { return *sessionBrowser; }

    // Focus first, so the list sees the selection as a user's would; then the current index moves
    // and settle waits until the browser is no longer busy.
    void select(int row)
    {
        db().sgSessions->setFocus();
        db().sgSessions->setCurrentIndex(db().sessionList->index(row, 0));
        settle();
    }
    // Emits the view's doubleClicked signal directly, with no mouse event. It does not wait
    // afterwards, so callers check right away or poll with QTRY.
    void load(int row)
    {
        select(row);
        emit db().sgSessions->doubleClicked(db().sessionList->index(row, 0));
    }
    // Reads one column of the statistics grid from row 1 on, skipping row 0. Column 0 holds
    // labels, 1 values and 2 timecodes.
    QStringList statistics(int column)
    {
        QStringList result;
        for (int row = 1; row < db().sgDBLoudnessMax->rowCount(); ++row)
            result << db().sgDBLoudnessMax->cell(column, row);
        return result;
    }
    // Data counts as shown only when both the chart and the export buttons are enabled.
    bool dataShown() { return db().btnChart->isEnabled() && db().btnExport->isEnabled(); }

    // messages, messageAnswer and onDialog are declared before answerers, so they exist before its
    // lambdas can run. A test may change messageAnswer or onDialog between steps.
    QStringList messages;
    int messageAnswer = mbYes;
    std::function<int(QDialog &)> onDialog;
    ScopedAnswerers answerers;
    TSettings settings;
    CurrentStore current;
    TLoadedSession loaded;
    ApplicationLog log;
    // The controller is built from settings, current and log, all declared above it and so
    // constructed first. It shares the current store with the browser, so what it writes is in the
    // file the list reads.
    TLoggingController controller{settings, LiveLoggingState(settings), current, log};
    QWidget window;
    // The page and the two dialogs are children of window. The browser is created in the
    // constructor body, once they all exist.
    TDatabasePage *page = new TDatabasePage(&window);
    TfrmWaitIndicator *waitIndicator = new TfrmWaitIndicator(&window);
    TfrmSessionInfo *sessionInfo = new TfrmSessionInfo(settings, &window);
    TSessionBrowser *sessionBrowser = nullptr;
};

// The fill colour of a cell as the view painted it, away from its border and text.
QColor pixelOf(QTableView *view, const QModelIndex &index)
{
    // Grabs the viewport as it is painted now and reads one pixel 4 px right and down from the
    // cell's top-left corner.
    const QImage image = view->viewport()->grab().toImage();
    return image.pixelColor(view->visualRect(index).topLeft() + QPoint(4, 4));
}

QColor qColor(TColor color)
{
    // Converts the settings' colour type, so expected colours compare directly with grabbed
    // pixels.
    return ColorText::toQColor(color);
}

// Gives the session a whole loudness configuration: LUFS and true peaks unless told
// otherwise, so that it can be judged.
void configure(SessionFileFixture &file, const QString &reportId, int peakMode = 1)
{
    // Binds by position: 1 is the peak mode and 2 the report id, and every other loudness field is
    // fixed. Sessions left unconfigured get the cannot-judge verdict in verdictRows.
    SQLite::Statement update(*file.db,
                             "UPDATE kst_sessions SET iLoudnessPeakMode=?,iLoudnessCaptureMode=0,"
                             "iLoudnessScaleMode=1,iLoudnessReferenceMode=0,iLoudnessSlidingWindow=1,"
                             "iLoudnessGateMode=0,fLoudnessReferenceLevel=-23,fLoudnessPeakLevel=-1,"
                             "iLoudnessFilter=1 WHERE sReportId=?");
    update.bind(1, peakMode);
    update.bind(2, reportId.toStdString());
    update.exec();
}

// One sample of a judged session. verdictSession writes the value between short-term and
// integrated as -40.0 and the peak channel as 0.
struct VerdictSample
{
    QString sTimeCode;
    double fPeak;
    double fShortTerm;
    double fIntegrated;
};

void verdictSession(SessionFileFixture &file, const QString &reportId, const QList<VerdictSample> &samples)
{
    // Judged sessions start on 2024-03-11 at 09:00 and are titled from their report id.
    file.session(reportId, QStringLiteral("Judged ") + reportId, QDateTime(QDate(2024, 3, 11), QTime(9, 0)));
    for (const VerdictSample &sample : samples)
        file.sample(reportId, sample.sTimeCode, 0, sample.fPeak, sample.fShortTerm, -40.0, sample.fIntegrated);
}

// The texts of one column of the verdict rows, from the first rule row on.
QStringList verdictColumn(const SessionVerdictView &view, int column)
{
    // Row 0 holds the profile's name and row 1 the result, so the rule rows start at 2.
    QStringList texts;
    for (int row = 2; row < view.rowCount(); ++row)
        texts << view.item(row, column)->text();
    return texts;
}

} // namespace

// Lets QList<VerdictSample> serve as a QTest data column in verdictRows_data.
Q_DECLARE_METATYPE(VerdictSample)

class tst_SessionBrowser : public QObject
{
    Q_OBJECT

private slots:
    void selectingShowsTheSessionAndLoadingItsData();
    void statisticsAndColumnsFollowTheSelection_data();
    void statisticsAndColumnsFollowTheSelection();
    void dataCellLook_data();
    void dataCellLook();
    void dataGridIsPaintedByTheRules();
    void loggedSessionStandsOutAndCannotBeDeleted();
    void listFollowsTheLoggedSession_data();
    void listFollowsTheLoggedSession();
    void deleteAsksAndRemovesTheLoadedSession();
    void editKeepsTheFilterAndTheSelection();
    void editOfASealedSessionIsRecordedAndListed();
    void sessionFilterDialog();
    void dataFilter_data();
    void dataFilter();
    void loadFailureIsReportedAndTheWindowComesBack();
    void statisticsDoubleClickShowsTheSample();
    void hints_data();
    void hints();
    void instrumentHintReadsTheStoredDescription_data();
    void instrumentHintReadsTheStoredDescription();
    void verdictRows_data();
    void verdictRows();
    void judgeAgainstLastsForTheSessionView();
    void gapsInTheStatisticsAndTheGrid();
    void sealCheckedAfterTheSamplesAreShown();
};

void tst_SessionBrowser::selectingShowsTheSessionAndLoadingItsData()
{
    SessionFileFixture file;
    fillFile(file);
    Rig rig(file);
    TDatabasePage &db = rig.db();
    // All three sessions of the file are listed once the rig has settled.
    QCOMPARE(db.sessionList->rowCount(), 3);

    rig.select(0);
    QCOMPARE(db.sgDBSessionInfo->cell(1, 1), QStringLiteral("Morning show"));
    QCOMPARE(db.sgDBLoudnessConfig->cell(1, 1), QStringLiteral("Ember Series|25|123456|3|1.40|12"));
    QCOMPARE(db.sgDBLoudnessConfig->cell(1, 7), QStringLiteral("-10 LU"));
    // Selection alone fills the session and configuration texts but loads no samples: chart,
    // export and delete stay off until a load.
    QVERIFY(!rig.dataShown());
    QVERIFY(!db.popSessionDelete->isEnabled());

    // After a load the window is enabled again, and the data filter and delete become available.
    rig.load(0);
    QVERIFY(rig.window.isEnabled());
    QVERIFY(rig.dataShown());
    QVERIFY(db.btnFilterData->isEnabled());
    QVERIFY(db.popSessionDelete->isEnabled());
    const TLoadedSession &loaded = rig.loaded;
    QCOMPARE(loaded.rSessionInfo.sReportID, kFirst);
    QCOMPARE(loaded.samples.size(), 100);
    QVERIFY(loaded.rDataFilter.isEmpty());
    QCOMPARE(db.sessionData->rowCount(), 100);
    // Default selection: highest peak, peak count, highest short-term, final integrated.
    QCOMPARE(rig.statistics(1).mid(0, 5), (QStringList{"-1.0  dBFS", "1", "-18.0 LU", "-23.0 LU", QString()}));
    // Worked from fillFile: the highest peak is -1.0 at i=40, with a count of 1. The highest
    // short-term, -18.0, is first reached at i=0. The final integrated value, -23.01 at i=99,
    // shows as -23.0. The count has no timecode, hence the empty second entry here.
    QCOMPARE(rig.statistics(2).mid(0, 4), (QStringList{"10:00:40:00", QString(), "10:00:00:00", "10:01:39:00"}));
    QCOMPARE(rig.messages, QStringList{});

    // Another session selected: its texts, no data until it is loaded.
    rig.select(1);
    // Selecting another session clears what was loaded: no data rows and no statistic values.
    QVERIFY(!rig.dataShown());
    QCOMPARE(db.sessionData->rowCount(), 0);
    QCOMPARE(rig.statistics(1).mid(0, 2), (QStringList{QString(), QString()}));

    // A session without samples loads nothing and says nothing; it may be deleted.
    rig.load(2);
    QVERIFY(!rig.dataShown());
    QVERIFY(db.popSessionDelete->isEnabled());
    QVERIFY(rig.window.isEnabled());
    QCOMPARE(rig.messages, QStringList{});
}

// Each row: the data options to apply, a language, the catalogue entries expected as statistic
// labels, the values, and the entries expected as grid headers.
void tst_SessionBrowser::statisticsAndColumnsFollowTheSelection_data()
{
    QTest::addColumn<TDataOptions>("options");
    QTest::addColumn<int>("iLNG");
    QTest::addColumn<QList<int>>("labels");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<int>>("headers");

    // Eleven positional flags. Which statistic or column each enables is checked through the
    // expected labels and headers.
    TDataOptions extremes{false, true, true, false, false, false, true, true, false, true, true};
    TDataOptions integratingOnly{false, false, false, false, false, false, false, false, true, false, false};
    for (const int iLNG : {Catalogue::kEnglish, Catalogue::kDanish}) {
        const char *language = iLNG == Catalogue::kEnglish ? "English" : "Danish";
        // Worked from fillFile: -29.9 dBFS is the lowest peak (i=99), -34.0 LU the lowest of
        // -30-(i%5), and -24.0 LU the integrated value at i=0. The values are the same in both
        // languages; only the texts change.
        QTest::addRow("extremes, %s", language)
            << extremes << iLNG << QList<int>{67, 68, 73, 74, 76, 69, 70}
            << QStringList{"-1.0  dBFS", "-29.9  dBFS", "-18.0 LU", "-34.0 LU", "-23.0 LU", "-23.0 LU", "-24.0 LU"}
            << QList<int>{59, 60, 62, 63, 64, 66};
        QTest::addRow("integrating only, %s", language)
            << integratingOnly << iLNG << QList<int>{76} << QStringList{"-23.0 LU"} << QList<int>{59, 60, 66};
    }
}

void tst_SessionBrowser::statisticsAndColumnsFollowTheSelection()
{
    QFETCH(TDataOptions, options);
    QFETCH(int, iLNG);
    QFETCH(QList<int>, labels);
    QFETCH(QStringList, values);
    QFETCH(QList<int>, headers);

    SessionFileFixture file;
    fillFile(file);
    Rig rig(file);
    // Options and language go into settings, and the page is retranslated before the load, so the
    // load lays out statistics and columns by them.
    rig.settings.DataOptions = options;
    rig.settings.iLNG = iLNG;
    rig.retranslate();
    rig.load(0);

    QStringList expectedLabels;
    for (const int entry : labels)
        expectedLabels << text(entry, iLNG);
    // The enabled labels are followed by one empty cell, so no further statistic is listed after
    // them.
    QCOMPARE(rig.statistics(0).mid(0, labels.size() + 1), expectedLabels << QString());
    QCOMPARE(rig.statistics(1).mid(0, values.size()), values);
    // The column count and each header must match the chosen options exactly.
    QCOMPARE(rig.db().sessionData->columnCount(), int(headers.size()));
    for (int column = 0; column < headers.size(); ++column)
        QCOMPARE(rig.db().sessionData->headerData(column, Qt::Horizontal).toString(), text(headers.at(column), iLNG));
}

// clang-format off
void tst_SessionBrowser::dataCellLook_data()
{
    // Each row: a column kind, the cell's text and whether it is selected with focus, then the
    // expected fill, border, text colour and weight.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("selectedFocused");
    // fill, border, text colour, bold
    QTest::addColumn<TColor>("fill");
    QTest::addColumn<TColor>("border");
    QTest::addColumn<TColor>("textColor");
    QTest::addColumn<bool>("bold");

    using ColorMath::Border;
    using ColorMath::Tint;
    // Rows are read against a default TSettings that has only the two enablements dataCellLook
    // switches on.
    const TColor white = Colors::clWhite;
    QTest::newRow("number column") << int(DataColumn::Number) << "7" << false << Tint(Colors::clGray)
                                   << Border(Colors::clGray) << Colors::clBlack << false;
    QTest::newRow("timecode, focused") << int(DataColumn::TimeCode) << "10:00:00:00" << true << Tint(Colors::clNavy)
                                       << Border(Colors::clNavy) << Colors::clBlack << false;
    QTest::newRow("peak channel 0") << int(DataColumn::PeakChannel) << "0" << false << white << Colors::clSilver
                                    << Colors::clBlack << false;
    QTest::newRow("peak channel -1") << int(DataColumn::PeakChannel) << "-1" << false << Tint(Colors::clRed)
                                     << Border(Colors::clRed) << Colors::clRed << true;
    // Peak thresholds of the rig: maximum at -6 in red.
    QTest::newRow("peak at its maximum") << int(DataColumn::PeakLevel) << "-6.0" << false << Tint(Colors::clRed)
                                         << Border(Colors::clRed) << Colors::clRed << true;
    // -5.0 is above the -6 maximum, so it keeps the red fill and red bold text. Being selected
    // with focus changes only the border, to navy.
    QTest::newRow("peak at maximum, focused") << int(DataColumn::PeakLevel) << "-5.0" << true << Tint(Colors::clRed)
                                              << Border(Colors::clNavy) << Colors::clRed << true;
    // -6.1 is below the maximum, so it gets a white fill with a gray border, not the silver one
    // that 0 and the short-term row get.
    QTest::newRow("peak below it") << int(DataColumn::PeakLevel) << "-6.1" << false << white
                                   << Border(Colors::clGray) << Colors::clBlack << false;
    QTest::newRow("zero keeps the plain look") << int(DataColumn::PeakLevel) << "0" << false << white
                                               << Colors::clSilver << Colors::clBlack << false;
    // Short-term minimum: its own thresholds, none enabled.
    QTest::newRow("short-term minimum") << int(DataColumn::ShortTermMin) << "-50.0" << false << white
                                        << Colors::clSilver << Colors::clBlack << false;
    // Integrated: default colour green.
    QTest::newRow("integrated, default") << int(DataColumn::Integrating) << "-23.0" << false
                                         << Tint(Colors::clGreen) << Border(Colors::clGreen) << Colors::clGreen
                                         << false;
}
// clang-format on

void tst_SessionBrowser::dataCellLook()
{
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(bool, selectedFocused);
    QFETCH(TColor, fill);
    QFETCH(TColor, border);
    QFETCH(TColor, textColor);
    QFETCH(bool, bold);

    // A fresh TSettings, not a rig's: only the peak maximum and the integrated default are
    // switched on, and every other threshold stays at its default.
    TSettings settings;
    settings.rTablePeakColorOptions.rMax.bEnabled = true;
    settings.rTableIntColorOptions.rDefault.bEnabled = true;
    // The look is computed without a view or model, straight from the column, text, settings and
    // focus flag.
    const TDataCellLook look = SessionDataCellLook(DataColumn(kind), value, settings, selectedFocused);
    QCOMPARE(look.clFill, fill);
    QCOMPARE(look.clBorder, border);
    QCOMPARE(look.clText, textColor);
    QCOMPARE(look.bBold, bold);
}

void tst_SessionBrowser::dataGridIsPaintedByTheRules()
{
    SessionFileFixture file;
    fillFile(file);
    Rig rig(file);
    // A maximum at -6.0 in red plus an enabled default in blue. The rows below check that row 41's
    // peak level takes the blue default.
    rig.settings.rTablePeakColorOptions.rMax = {true, -6.0, Colors::clRed};
    rig.settings.rTablePeakColorOptions.rDefault = {true, 0.0, Colors::clBlue};
    rig.load(0);
    QTableView *grid = rig.db().sgDBData;
    TSessionDataModel &model = *rig.db().sessionData;
    // The view lays its rows out when events run.
    QCoreApplication::processEvents();
    // Row 40 must be in the viewport for the grab to see it; the second processEvents lets the
    // scroll repaint first.
    grid->scrollTo(model.index(40, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    // Columns: #, timecode, peak channel, peak level, short-term, integrated.
    QCOMPARE(pixelOf(grid, model.index(40, 0)), qColor(ColorMath::Tint(Colors::clGray)));
    // Row 40 has peak channel 2 and peak -1.0, so both its channel and level cells take red. Row
    // 41 has channel 0 and peak -20 - 4.1 = -24.1, so its channel cell is white and its level
    // takes the blue default.
    QCOMPARE(pixelOf(grid, model.index(40, 2)), qColor(ColorMath::Tint(Colors::clRed)));
    QCOMPARE(pixelOf(grid, model.index(41, 2)), QColor(Qt::white));
    QCOMPARE(pixelOf(grid, model.index(40, 3)), qColor(ColorMath::Tint(Colors::clRed)));
    QCOMPARE(pixelOf(grid, model.index(41, 3)), qColor(ColorMath::Tint(Colors::clBlue)));
}

void tst_SessionBrowser::loggedSessionStandsOutAndCannotBeDeleted()
{
    SessionFileFixture file;
    fillFile(file);
    Rig rig(file);
    TDatabasePage &db = rig.db();
    // Three list looks are checked before any painting: a lime fill for (false, true), and a navy
    // border and navy fill for the two cases with true first.
    QCOMPARE(SessionListCellLook(false, true).clFill, ColorMath::Tint(Colors::clLime));
    QCOMPARE(SessionListCellLook(true, true).clBorder, ColorMath::Border(Colors::clNavy));
    QCOMPARE(SessionListCellLook(true, false).clFill, ColorMath::Tint(Colors::clNavy));

    // The logging side starts a session: its row is stored in the same file.
    rig.controller.handleDatagram(
        Datagram::Message{quint8(Datagram::Configuration), 0, Datagram::configurationPayload(TLoudnessSetup{})});
    // The configuration datagram with a default setup has started a session, so the controller
    // reports a non-empty current session.
    const QString logged = rig.controller.sCurrentSession();
    QVERIFY(!logged.isEmpty());
    // The row goes through the writer's own thread; the list shows it once it is stored.
    QTRY_VERIFY(db.sessionList->rowOf(logged) >= 0);
    const int row = db.sessionList->rowOf(logged);
    // The file's three sessions come first, so the logged one is row 3.
    QCOMPARE(row, 3);
    // Focus goes to the data grid before the list is grabbed. The logged row then shows lime, and
    // row 0 plain white.
    db.sgDBData->setFocus();
    QCOMPARE(pixelOf(db.sgSessions, db.sessionList->index(row, 0)), qColor(ColorMath::Tint(Colors::clLime)));
    QCOMPARE(pixelOf(db.sgSessions, db.sessionList->index(0, 0)), QColor(Qt::white));

    rig.load(row);
    QVERIFY(!db.popSessionDelete->isEnabled());
    // Even when asked to, the session being logged keeps its rows.
    rig.browser().popSessionDeleteClick();
    // The slot is called directly, past the disabled action, and the file still keeps all four
    // sessions.
    QCOMPARE(file.count("SELECT count(*) FROM kst_sessions"), 4);
}

void tst_SessionBrowser::deleteAsksAndRemovesTheLoadedSession()
{
    SessionFileFixture file;
    fillFile(file);
    Rig rig(file);
    TDatabasePage &db = rig.db();
    // A title filter of "o" applied straight through RefreshSessions. The delete question below
    // shows that row 0 under it is Morning show.
    TSessionSearch search;
    search.sTitle = QStringLiteral("o");
    rig.browser().RefreshSessions(SessionSearch::Filter(search));
    rig.settle();
    rig.load(0);

    // Answered No: the question names the session, and all 101 level rows stay.
    rig.messageAnswer = mbNo;
    db.popSessionDelete->trigger();
    rig.settle();
    QCOMPARE(rig.messages, QStringList{Catalogue::Format(114, 0, {QStringLiteral("Morning show")})});
    QCOMPARE(file.count("SELECT count(*) FROM kst_loudness_levels"), 101);

    // Answered Yes: kFirst's row and its 100 samples go, leaving two sessions and kSecond's one
    // sample.
    rig.messageAnswer = mbYes;
    db.popSessionDelete->trigger();
    rig.settle();
    QCOMPARE(file.count("SELECT count(*) FROM kst_sessions"), 2);
    QCOMPARE(file.count("SELECT count(*) FROM kst_loudness_levels"), 1);
    // The whole list again, nothing selected, nothing shown.
    QVERIFY(rig.browser().sessionFilter().isEmpty());
    // The refreshed list drops the filter, so both remaining sessions are listed.
    QCOMPARE(db.sessionList->rowCount(), 2);
    QCOMPARE(rig.browser().sSelectedSession(), QString());
    QVERIFY(!rig.dataShown());
    QVERIFY(!db.popSessionDelete->isEnabled());
    QCOMPARE(db.sgDBSessionInfo->cell(1, 1), QString());
}

void tst_SessionBrowser::editKeepsTheFilterAndTheSelection()
{
    SessionFileFixture file;
    fillFile(file);
    Rig rig(file);
    TDatabasePage &db = rig.db();
    // The filter dialog is answered with the title "n", which every title in the file contains.
    // The list keeps all three rows, but the filter is no longer empty.
    rig.onDialog = [](QDialog &dialog) {
        auto &filter = dynamic_cast<TfrmFilterSessions &>(dialog);
        filter.editShowTitle->setText(QStringLiteral("n"));
        filter.btnOK->click();
        return dialog.result();
    };
    rig.browser().btnSortSessionsClick();
    rig.settle();
    QCOMPARE(db.sessionList->rowCount(), 3);
    const TSqlFilter filter = rig.browser().sessionFilter();
    QVERIFY(!filter.isEmpty());

    // kSecond is selected, and its information is edited through the dialog's notes field, found
    // by object name.
    rig.select(1);
    rig.onDialog = [](QDialog &dialog) {
        auto *notes = dialog.findChild<QLineEdit *>(QStringLiteral("editNotes"));
        notes->setText(QStringLiteral("Checked by the editor"));
        dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    };
    db.popSessionInfoEdit->trigger();
    rig.settle();
    // The notes reach the file, read back straight from kst_sessions.
    QCOMPARE(QString::fromStdString(
                 file.db->execAndGet("SELECT sNotes FROM kst_sessions WHERE sReportId='" + kSecond.toStdString() + "'")
                     .getString()),
             QStringLiteral("Checked by the editor"));
    // After the edit the list is read again with the same filter values, the same row stays
    // current, and the detail grid shows the new notes.
    QCOMPARE(rig.browser().sessionFilter().values, filter.values);
    QCOMPARE(db.sessionList->rowCount(), 3);
    QCOMPARE(rig.browser().sSelectedSession(), kSecond);
    QCOMPARE(db.sgSessions->currentIndex().row(), 1);
    QCOMPARE(db.sgDBSessionInfo->cell(1, 7), QStringLiteral("Checked by the editor"));
}

void tst_SessionBrowser::editOfASealedSessionIsRecordedAndListed()
{
    SessionFileFixture file;
    fillFile(file);
    // The session is sealed before the rig opens the file. Its edits panel stays hidden while the
    // session has no edits.
    SessionSealStore::seal(*file.db, kFirst, false);
    Rig rig(file);
    TDatabasePage &db = rig.db();
    rig.select(0);
    QVERIFY(db.sessionEdits->isHidden());

    rig.onDialog = [](QDialog &dialog) {
        // Shown as the window shows it, so that it takes the session's texts.
        dialog.show();
        dialog.findChild<QLineEdit *>(QStringLiteral("editShowTitle"))->setText(QStringLiteral("Morning show, late"));
        dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    };
    db.popSessionInfoEdit->trigger();
    rig.settle();

    // The seal still verifies with the edit counted, and kst_session_edits holds one row.
    QCOMPARE(SessionSealStore::verify(*file.db, kFirst).at(0).text(), QStringLiteral("intact (1 edit)"));
    QCOMPARE(file.db->execAndGet("SELECT COUNT(*) FROM kst_session_edits").getInt(), 1);
    QVERIFY(db.sessionEdits->isVisible());
    // The panel lists the edit as the old title in quotes, an arrow, and the new title in quotes.
    QVERIFY(db.sessionEdits->text().contains(
        QStringLiteral("\u201cMorning show\u201d \u2192 \u201cMorning show, late\u201d")));
    // Selecting a session without edits hides the panel again.
    rig.select(1);
    QVERIFY(db.sessionEdits->isHidden());
}

void tst_SessionBrowser::sessionFilterDialog()
{
    SessionFileFixture file;
    fillFile(file);
    Rig rig(file);
    // The test works on the browser's own filter dialog, so the values set on it here are still
    // there when btnSortSessionsClick shows it.
    TfrmFilterSessions &dialog = rig.browser().frmFilterSessions();
    // The end time box stays disabled until the end date box is checked.
    QVERIFY(!dialog.chkTimeEnd->isEnabled());

    // A start after the end moves the end to the start's last second.
    dialog.chkDateStart->click();
    dialog.chkDateEnd->click();
    QVERIFY(dialog.chkTimeEnd->isEnabled());
    // Worked: a start three days after the end drags the end date to the start's date. It also
    // checks the end time at 23:59:59, which then becomes editable.
    dialog.dtStart->setDate(dialog.dtEnd->date().addDays(3));
    QCOMPARE(dialog.dtEnd->date(), dialog.dtStart->date());
    QVERIFY(dialog.chkTimeEnd->isChecked());
    QCOMPARE(dialog.editTCStopHr->text() + dialog.editTCStopMin->text() + dialog.editTCStopSec->text(),
             QStringLiteral("235959"));
    QVERIFY(dialog.editTCStopHr->isEnabled());

    // An invalid time keeps the dialog open; the times are checked with their boxes off.
    dialog.btnReset->click();
    // Reset unchecks the start date and disables its field.
    QVERIFY(!dialog.chkDateStart->isChecked());
    QVERIFY(!dialog.dtStart->isEnabled());
    // Minute 61 is rejected even though reset left the time boxes unchecked. The OK press reports
    // it and leaves the dialog open.
    dialog.editTCStopMin->setText(QStringLiteral("61"));
    // Presses OK and, when that leaves the dialog open, rejects it, so the browser's call returns.
    rig.onDialog = [](QDialog &shown) {
        static_cast<TfrmFilterSessions &>(shown).btnOK->click();
        if (shown.result() != QDialog::Accepted)
            shown.reject();
        return shown.result();
    };
    rig.browser().btnSortSessionsClick();
    rig.settle();
    // Exactly one message, entry 186, is shown, and the list keeps its three rows.
    QCOMPARE(rig.messages, QStringList{text(186)});
    QCOMPARE(rig.db().sessionList->rowCount(), 3);

    // A filter that matches nothing empties the list and says so.
    dialog.editTCStopMin->setText(QStringLiteral("00"));
    // With a valid minute the dialog accepts, and an operator name no session has leaves the list
    // empty with message 123.
    dialog.editOperatorName->setText(QStringLiteral("nobody"));
    rig.browser().btnSortSessionsClick();
    rig.settle();
    QCOMPARE(rig.messages.last(), text(123));
    QCOMPARE(rig.db().sessionList->rowCount(), 0);
}

// clang-format off
// clang-format off
void tst_SessionBrowser::listFollowsTheLoggedSession_data()
{
    // The session filter's title text ("" lists all) and what the list then shows.
    QTest::addColumn<QString>("title");
    // Rows: the title filter text, the number of rows then listed, and the filter banner's text.
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("banner");
    QTest::newRow("all sessions")      << QString()                 << 4 << QString();
    // With "Morning", one of the four sessions is listed once the logged session's row is stored.
    QTest::newRow("filtered sessions") << QStringLiteral("Morning") << 1 << QStringLiteral("Sessions filtered: 1 of 4");
}
// clang-format on

// A session started in this window is listed once its row is stored, with the session
// filter in force, and the session loaded stays loaded.
void tst_SessionBrowser::listFollowsTheLoggedSession()
{
    QFETCH(QString, title);
    QFETCH(int, listed);
    QFETCH(QString, banner);
    SessionFileFixture file;
    fillFile(file);
    Rig rig(file);
    TDatabasePage &db = rig.db();
    // The title filter is set through the page's button, as a user would. onDialog is cleared
    // afterwards, so no later dialog is answered by it.
    if (!title.isEmpty()) {
        rig.onDialog = [&title](QDialog &dialog) {
            auto &filter = dynamic_cast<TfrmFilterSessions &>(dialog);
            filter.editShowTitle->setText(title);
            filter.btnOK->click();
            return filter.result();
        };
        db.btnSortSessions->click();
        rig.settle();
        rig.onDialog = {};
    }
    // Row 0 is kFirst both with and without the filter.
    rig.load(0);
    QCOMPARE(rig.loaded.samples.size(), 100);

    rig.controller.handleDatagram(
        Datagram::Message{quint8(Datagram::Configuration), 0, Datagram::configurationPayload(TLoudnessSetup{})});
    // The controller's write is waited for up to ten seconds before the file and the list are
    // polled.
    QVERIFY(rig.controller.waitUntilWritten(std::chrono::seconds(10)));
    QTRY_COMPARE(file.count("SELECT count(*) FROM kst_sessions"), 4);
    QTRY_COMPARE(db.sessionList->rowCount(), listed);
    // The logged session is listed only when no title filter is in force.
    QCOMPARE(db.sessionList->rowOf(rig.controller.sCurrentSession()) >= 0, title.isEmpty());
    // The banner is polled, since it follows the list. It is visible only when it has text.
    QTRY_COMPARE(db.lblFilterState->text(), banner);
    QCOMPARE(db.lblFilterState->isVisible(), !banner.isEmpty());
    // The new row disturbs neither the selection nor the loaded samples.
    QCOMPARE(rig.browser().sSelectedSession(), kFirst);
    QCOMPARE(db.sessionData->rowCount(), 100);
    QVERIFY(rig.dataShown());
}

// Each row carries a lambda that fills the data filter dialog before the OK press, then the sample
// count and messages expected.
void tst_SessionBrowser::dataFilter_data()
{
    // What the test does in the dialog before it presses OK.
    QTest::addColumn<std::function<void(TfrmFilter &)>>("fill");
    QTest::addColumn<int>("samples");
    QTest::addColumn<QStringList>("messages");

    // Worked: peak over -21.0 keeps i 0 to 10 (-20.0 to -21.0) and i=40 (-1.0). The end at
    // 10:00:40 drops every later sample, so 12 remain.
    QTest::newRow("comma level, inclusive bounds") << std::function<void(TfrmFilter &)>([](TfrmFilter &d) {
        d.chkPeakOver->click();
        d.editPeakOver->setText(QStringLiteral("-21,0"));
        d.chkTCEnd->click();
        d.editTCStopHr->setText(QStringLiteral("10"));
        d.editTCStopMin->setText(QStringLiteral("00"));
        d.editTCStopSec->setText(QStringLiteral("40"));
    }) << 12 << QStringList{};
    // No integrated value reaches 0, so no sample is left and message 123 is shown.
    QTest::newRow("nothing matches") << std::function<void(TfrmFilter &)>([](TfrmFilter &d) {
        d.chkIntOver->click();
        d.editIntOver->setText(QStringLiteral("0"));
    }) << 0 << QStringList{text(123)};
    // Reset clears the checked box, so OK loads all 100 samples.
    QTest::newRow("reset, then OK") << std::function<void(TfrmFilter &)>([](TfrmFilter &d) {
        d.chkIntOver->click();
        d.btnReset->click();
    }) << 100 << QStringList{};
    // Checked in their order; an unchecked box's text is not read.
    QTest::newRow("first invalid level") << std::function<void(TfrmFilter &)>([](TfrmFilter &d) {
        // The unchecked peak field's "loud" is never read. The integrated "x" is the first checked
        // invalid field, so only its message 174 is shown and the 100 samples stay.
        d.editPeakOver->setText(QStringLiteral("loud"));
        d.chkIntUnder->click();
        d.editIntUnder->setText(QStringLiteral("x"));
        d.chkLoudLoOver->click();
        d.editLoudLoOver->setText(QStringLiteral("1,000.5"));
    }) << 100 << QStringList{text(174)};
}
// clang-format on

void tst_SessionBrowser::dataFilter()
{
    QFETCH(std::function<void(TfrmFilter &)>, fill);
    QFETCH(int, samples);
    QFETCH(QStringList, messages);

    SessionFileFixture file;
    fillFile(file);
    Rig rig(file);
    TDatabasePage &db = rig.db();
    rig.load(0);
    // Fills the dialog, presses OK, and rejects the dialog when OK left it open, so the browser's
    // call returns in every row.
    rig.onDialog = [&fill](QDialog &dialog) {
        auto &filter = dynamic_cast<TfrmFilter &>(dialog);
        fill(filter);
        filter.btnOK->click();
        if (filter.result() != QDialog::Accepted)
            filter.reject();
        return filter.result();
    };
    db.btnFilterData->click();
    // The messages are exactly as the row expects, and the window and the filter button are usable
    // afterwards.
    QCOMPARE(rig.messages, messages);
    QVERIFY(rig.window.isEnabled());
    QVERIFY(db.btnFilterData->isEnabled());
    const TLoadedSession &loaded = rig.loaded;
    QCOMPARE(loaded.samples.size(), samples);
    // Chart and export are enabled only when samples remain.
    QCOMPARE(rig.dataShown(), samples > 0);
    if (QTest::currentDataTag() == QByteArray("comma level, inclusive bounds")) {
        // Shown with a point; -21.0 itself and 10:00:40:00 itself stay in.
        QCOMPARE(rig.browser().frmFilter().editPeakOver->text(), QStringLiteral("-21.0"));
        QCOMPARE(loaded.samples.timeCode(samples - 1), QStringLiteral("10:00:40:00"));
        QVERIFY(!loaded.rDataFilter.isEmpty());
        // The page says what the filter left out, and the rows it kept keep their
        // numbers in the session: the first eleven, then the forty-first.
        QCOMPARE(db.lblFilterState->text(), QStringLiteral("Filtered: 12 of 100 samples"));
        QVERIFY(db.lblFilterState->isVisible());
        // Row numbers give the sample's place in the session, counted from 1: row 10 shows 11, and
        // row 11 shows 41, the i=40 peak.
        QCOMPARE(db.sessionData->cellText(10, 0), QStringLiteral("11"));
        QCOMPARE(db.sessionData->cellText(11, 0), QStringLiteral("41"));
        QCOMPARE(db.sessionData->cellText(11, 1), QStringLiteral("10:00:40:00"));
        // A double click on the list loads the session unfiltered again.
        rig.load(0);
        QCOMPARE(rig.loaded.samples.size(), 100);
        QVERIFY(rig.loaded.rDataFilter.isEmpty());
        QVERIFY(!db.lblFilterState->isVisible());
        QCOMPARE(db.sessionData->cellText(99, 0), QStringLiteral("100"));
    }
}

void tst_SessionBrowser::loadFailureIsReportedAndTheWindowComesBack()
{
    SessionFileFixture file;
    fillFile(file);
    Rig rig(file);
    // The detail is read first, while the file exists. The fixture's connection is then closed and
    // the file deleted, so the load fails.
    rig.select(0);
    file.db.reset();
    QVERIFY(QFile::remove(file.path));
    rig.load(0);
    // One message, beginning with the exception prefix. The window is enabled again, and no data
    // is shown.
    QCOMPARE(rig.messages.size(), 1);
    QVERIFY(rig.messages.first().startsWith(QStringLiteral("Exception raised with message \"")));
    QVERIFY(rig.messages.first().contains(QStringLiteral("Orvane Ltd.")));
    QVERIFY(rig.window.isEnabled());
    QVERIFY(!rig.dataShown());
}

void tst_SessionBrowser::statisticsDoubleClickShowsTheSample()
{
    SessionFileFixture file;
    fillFile(file);
    Rig rig(file);
    rig.load(0);
    InformationGrid *statistics = rig.db().sgDBLoudnessMax;
    // Row 1: the highest peak, at 10:00:40:00, the 41st sample.
    const QPoint at = statistics->visualRect(statistics->model()->index(1, 1)).center();
    // A press and a release come before the double click, in the order a real double click
    // arrives.
    QTest::mousePress(statistics->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(statistics->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(statistics->viewport(), Qt::LeftButton, {}, at);
    QTableView *grid = rig.db().sgDBData;
    // The data grid's current cell is row 40 in column 1, and row 40 is scrolled to the top.
    QCOMPARE(grid->currentIndex().row(), 40);
    QCOMPARE(grid->currentIndex().column(), 1);
    QCOMPARE(grid->rowAt(0), 40);
}

// clang-format off
void tst_SessionBrowser::instrumentHintReadsTheStoredDescription_data()
{
    // Rows: the stored instrument text, and the type line the hint should show (none when empty).
    QTest::addColumn<QString>("instrument");
    // What the hint's type line shows; empty: no hint.
    QTest::addColumn<QString>("type");
    QTest::newRow("nothing stored") << "" << "";
    QTest::newRow("Unknown|") << "Unknown|" << "";
    // Worked: the stored type "Studie Ø~1?" has eleven characters, and the hint shows its first
    // ten, as with the long type in hints_data. 4321, the third part, is checked after label 38.
    QTest::newRow("Danish unit name") << QString::fromUtf8(u8"Studie \u00D8~1?|0|4321|0|0.0|0|")
                                      << QString::fromUtf8(u8"Studie \u00D8~1");
}
// clang-format on

// The grid shows the description in the window's language ("Ukendt|" for an unknown
// instrument in Danish); the hint goes by what the session stored.
void tst_SessionBrowser::instrumentHintReadsTheStoredDescription()
{
    QFETCH(QString, instrument);
    QFETCH(QString, type);
    SessionFileFixture file;
    // The session is stored with the row's instrument text as its fifth argument and gets no
    // samples.
    file.session(kFirst, QStringLiteral("Morning show"), QDateTime(QDate(2024, 3, 10), QTime(9, 0)), {}, instrument);
    // The interface language becomes Danish before the rig exists. It is set back to English at
    // the end, so later tests read English texts.
    InterfaceTranslation translation;
    translation.apply(Catalogue::kDanish);
    Rig rig(file);
    rig.settings.iLNG = Catalogue::kDanish;
    rig.retranslate();
    rig.select(0);

    QTableView *grid = rig.db().sgDBLoudnessConfig;
    // Any tooltip left from before is hidden and waited out, so a tooltip seen afterwards comes
    // from this move.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    const QPoint at = grid->visualRect(grid->model()->index(1, 1)).center();
    // A synthetic mouse move over the configuration's value cell, with its global position mapped
    // from the viewport.
    QMouseEvent move(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(grid->viewport(), &move);
    if (type.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QTRY_VERIFY(QToolTip::isVisible());
        // The type is expected HTML-escaped, so the label and type are compared in escaped form.
        QVERIFY2(QToolTip::text().contains((text(36, Catalogue::kDanish) + type).toHtmlEscaped()),
                 qPrintable(QToolTip::text()));
        QVERIFY2(QToolTip::text().contains(text(38, Catalogue::kDanish) + QStringLiteral("4321")),
                 qPrintable(QToolTip::text()));
    }
    QToolTip::hideText();
    translation.apply(Catalogue::kEnglish);
}

// clang-format off
void tst_SessionBrowser::hints_data()
{
    // Rows: the stored instrument text, the language, and the value expected after each of the six
    // labels.
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<int>("iLNG");
    // In the first row a 27-character type is cut to its first ten characters. The fifth label
    // gets the sixth stored part (12), and the sixth label the fifth (1.40).
    QTest::addColumn<QStringList>("values");

    // type | hardware id | serial number | software package | MCU version | FPGA version
    QTest::newRow("whole description") << "Ember Series Loudness Meter|25|123456|3|1.40|12" << 0
                                       << QStringList{"Ember Seri", "25", "123456", "3", "12", "1.40"};
    // Parts missing from the stored text show as empty values after their labels.
    QTest::newRow("fewer parts, Danish") << "Ember|25" << 1 << QStringList{"Ember", "25", "", "", "", ""};
    // An unknown instrument has no hint, whichever form its stored text has.
    QTest::newRow("no description") << "Unknown|" << 0 << QStringList{};
    QTest::newRow("nothing stored") << "" << 0 << QStringList{};
    // "Unknown" with or without the bar, and an empty text, all give no hint.
    QTest::newRow("exactly Unknown") << "Unknown" << 0 << QStringList{};
}
// clang-format on

void tst_SessionBrowser::hints()
{
    QFETCH(QString, instrument);
    QFETCH(int, iLNG);
    QFETCH(QStringList, values);

    // A pure function of the stored text and the language, with no widget involved.
    const QString hint = SessionHints::InstrumentHint(instrument, iLNG);
    if (values.isEmpty()) {
        QCOMPARE(hint, QString());
        return;
    }
    // Catalogue entries for the six label lines, in the hint's order.
    const QList<int> labels{36, 37, 38, 39, 40, 41};
    QStringList expected;
    // Each line is label, value and two trailing spaces, and the lines are joined by newlines.
    for (int i = 0; i < labels.size(); ++i)
        expected << text(labels.at(i), iLNG) + values.at(i) + QStringLiteral("  ");
    QCOMPARE(hint.split(u'\n'), expected);
    // The statistic hint is label 72 before the timecode, and empty for an empty timecode.
    QCOMPARE(SessionHints::StatisticHint(QStringLiteral("10:00:40:00"), iLNG), text(72, iLNG) + "10:00:40:00");
    QCOMPARE(SessionHints::StatisticHint(QString(), iLNG), QString());
}

void tst_SessionBrowser::verdictRows_data()
{
    // Rows: the samples, whether the session gets a whole loudness configuration, the result text,
    // each rule's outcome text, and the colour expected for the result.
    QTest::addColumn<QList<VerdictSample>>("samples");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<TColor>("colour");

    // Distinct colours for every entry a verdict may take.
    const QList<VerdictSample> onTheLimits{{"10:00:00:00", -3.0, -20.0, -30.0}, {"10:00:01:00", -1.0, -21.0, -22.0}};
    // clang-format off
    QTest::newRow("pass, on the limits") << onTheLimits << true << "PASS" << QStringList{"met", "met"}
        << Colors::clGreen;
    // Against onTheLimits, whose peak reaches -1.0 and whose final integrated value is -22.0, this
    // row's -0.9 peak is 0.1 further. Only the second rule fails.
    QTest::newRow("fail, true peak 0.1 over") << QList<VerdictSample>{{"10:00:00:00", -0.9, -20.0, -23.0}} << true
        << "FAIL" << QStringList{"met", "failed"} << Colors::clMaroon;
    // An integrated -24.1 fails only the first rule, and the result takes purple.
    QTest::newRow("fail, integrated 0.1 below") << QList<VerdictSample>{{"10:00:00:00", -3.0, -20.0, -24.1}} << true
        << "FAIL" << QStringList{"failed", "met"} << Colors::clPurple;
    // 23:59:59 to 00:00:02 leaves two seconds out. Only this row installs the one-second profile,
    // which adds a third rule that fails.
    QTest::newRow("incomplete, a gap over midnight") << QList<VerdictSample>{{"23:59:59:00", -3.0, -20.0, -23.0},
                                                                              {"00:00:02:00", -3.0, -20.0, -23.0}}
        << true << "INCOMPLETE" << QStringList{"met", "met", "failed"} << Colors::clRed;
    // The same samples without configure cannot be judged on either rule.
    QTest::newRow("cannot judge, no configuration") << onTheLimits << false << "CANNOT JUDGE"
        << QStringList{"cannot judge", "cannot judge"} << Colors::clBlack;
    // A/85's true-peak figure is advisory: over it, the session still passes.
    QTest::newRow("pass, advisory true peak exceeded") << QList<VerdictSample>{{"10:00:00:00", -1.5, -20.0, -23.0}}
        << true << "PASS" << QStringList{"met", "exceeded (advisory)"} << Colors::clGreen;
    // clang-format on
}

void tst_SessionBrowser::verdictRows()
{
    QFETCH(QList<VerdictSample>, samples);
    QFETCH(bool, configured);
    QFETCH(QString, result);
    QFETCH(QStringList, outcomes);
    QFETCH(TColor, colour);

    SessionFileFixture file;
    verdictSession(file, kFirst, samples);
    if (configured)
        configure(file, kFirst);
    Rig rig(file);
    // The peak maximum's colour becomes maroon, and the true-peak failure row expects its result
    // in maroon.
    rig.settings.rTablePeakColorOptions.rMax.clColor = Colors::clMaroon;
    // A station profile that allows no gap, so the record's holes count.
    LoudnessProfile gapless = *LoudnessProfiles::find("ebu-r128");
    // A copy of the ebu-r128 profile under its own id, allowing a one-second gap. It is made the
    // default only for the gap row.
    gapless.sId = "gapless";
    gapless.iMaxGapSeconds = 1;
    if (QTest::currentDataTag() == QByteArray("incomplete, a gap over midnight")) {
        rig.settings.aLoudnessProfiles = {gapless};
        rig.settings.sDefaultProfile = "gapless";
    }
    // The advisory row is judged against atsc-a85 by making that profile the default.
    const bool bA85 = QTest::currentDataTag() == QByteArray("pass, advisory true peak exceeded");
    if (bA85)
        rig.settings.sDefaultProfile = "atsc-a85";
    const SessionVerdictView &view = rig.browser().verdictView();
    // The verdict rows stay hidden until a session is loaded.
    QVERIFY(!view.isVisible());
    rig.load(0);

    QVERIFY(view.isVisible());
    // Row 0 names the profile the session was judged against.
    QCOMPARE(view.item(0, 1)->text(),
             bA85 ? QStringLiteral("ATSC A/85 2013 (gated measurement)") : QStringLiteral("EBU R 128 4.0 (2020)"));
    QCOMPARE(view.item(1, 1)->text(), result);
    QCOMPARE(verdictColumn(view, 3), outcomes);
    // The result in the colour of the rule that decided it; none decides a verdict
    // that could not be reached, which stands in bold black.
    const QTableWidgetItem *shown = view.item(1, 1);
    // Black marks a result no rule decided: no background brush and bold text. Otherwise the
    // rule's colour is on the text and its tint is the background.
    if (colour == Colors::clBlack) {
        QCOMPARE(shown->background().style(), Qt::NoBrush);
        QVERIFY(shown->font().bold());
    } else {
        QCOMPARE(shown->foreground().color(), qColor(colour));
        QCOMPARE(shown->background().color(), qColor(ColorMath::Tint(colour)));
    }
    // Without a filter nothing is said about the range.
    QCOMPARE(view.item(1, 2)->text(), QString());
    // Without a session the rows go.
    rig.browser().ClearSessions();
    QVERIFY(!view.isVisible());
}

void tst_SessionBrowser::judgeAgainstLastsForTheSessionView()
{
    SessionFileFixture file;
    // Within R 128, but its short-term loudness breaks the short-form rule of s1, in
    // the first sample only.
    verdictSession(file, kFirst,
                   {{"10:00:00:00", -3.0, -17.0, -30.0},
                    {"10:00:01:00", -3.0, -20.0, -23.0},
                    {"10:00:02:00", -3.0, -20.0, -23.0}});
    // kSecond exists only so another session can be loaded in between.
    verdictSession(file, kSecond, {{"11:00:00:00", -3.0, -20.0, -23.0}});
    configure(file, kFirst);
    configure(file, kSecond);
    Rig rig(file);
    SessionVerdictView &view = rig.browser().verdictView();
    // Rows are looked up by report id rather than assumed from the list order.
    const int first = rig.db().sessionList->rowOf(kFirst);
    const int second = rig.db().sessionList->rowOf(kSecond);
    rig.load(first);
    // First judged against the default, ebu-r128, which it passes.
    QCOMPARE(view.verdict()->profile.sId, QStringLiteral("ebu-r128"));
    QCOMPARE(view.verdict()->result, VerdictResult::Pass);

    // The context menu request is emitted at a point inside the view, so the judge-against menu is
    // filled; the wanted action is found by its data id.
    emit view.customContextMenuRequested(QPoint(4, 4));
    QAction *choice = nullptr;
    for (QAction *action : view.mnuJudgeAgainst->actions()) {
        if (action->data().toString() == QLatin1String("ebu-r128-s1"))
            choice = action;
    }
    QVERIFY(choice);
    // The first action, the current profile, is checked before the choice.
    QVERIFY(view.mnuJudgeAgainst->actions().first()->isChecked());
    choice->trigger();
    // The popup is closed after the choice, so no menu stays open.
    view.popVerdict->close();
    QCOMPARE(view.verdict()->profile.sId, QStringLiteral("ebu-r128-s1"));
    QCOMPARE(view.verdict()->result, VerdictResult::Fail);
    QCOMPARE(view.item(1, 1)->text(), QStringLiteral("FAIL"));

    // A data filter that leaves the loud second out: the verdict stays the whole
    // session's, and says so; the choice holds while the session stays.
    rig.onDialog = [](QDialog &dialog) {
        auto &filter = dynamic_cast<TfrmFilter &>(dialog);
        // Worked: reset, then a start at 10:00:01, leaves out the 10:00:00 sample with short-term
        // -17.0, so 2 samples remain.
        filter.btnReset->click();
        filter.chkTCStart->click();
        filter.editTCStartHr->setText(QStringLiteral("10"));
        filter.editTCStartSec->setText(QStringLiteral("01"));
        filter.btnOK->click();
        return filter.result();
    };
    rig.db().btnFilterData->click();
    QCOMPARE(rig.loaded.samples.size(), 2);
    // The verdict stays FAIL against ebu-r128-s1, and column 2 says it covers the whole session.
    QCOMPARE(view.verdict()->profile.sId, QStringLiteral("ebu-r128-s1"));
    QCOMPARE(view.verdict()->result, VerdictResult::Fail);
    QVERIFY(view.item(1, 2)->text().startsWith(QStringLiteral("Over the whole session")));

    // Another session is judged against the station's default again.
    rig.load(second);
    QCOMPARE(view.verdict()->profile.sId, QStringLiteral("ebu-r128"));
    // Back on kFirst, the earlier choice is gone too.
    rig.load(first);
    QCOMPARE(view.verdict()->profile.sId, QStringLiteral("ebu-r128"));
}

void tst_SessionBrowser::gapsInTheStatisticsAndTheGrid()
{
    SessionFileFixture file;
    // Two seconds missing across midnight before row 2, three before row 4.
    verdictSession(file, kFirst,
                   {{"23:59:57:00", -3.0, -20.0, -23.0},
                    {"23:59:58:00", -3.0, -20.0, -23.0},
                    {"00:00:01:00", -3.0, -20.0, -23.0},
                    {"00:00:02:00", -13.0, -20.0, -23.0},
                    {"00:00:06:00", -3.0, -20.0, -23.0}});
    Rig rig(file);
    const InformationGrid *statistics = rig.db().sgDBLoudnessMax;
    // Gaps and missing time are the last two rows of the statistics grid.
    const int gapsRow = statistics->rowCount() - 2;
    rig.select(0);
    // With only a selection, the label is there but no value.
    QCOMPARE(statistics->cell(0, gapsRow), QStringLiteral("Gaps.:"));
    QCOMPARE(statistics->cell(1, gapsRow), QString());
    rig.load(0);
    // Worked: 23:59:58 to 00:00:01 leaves out 59 and 00, two seconds, and 00:00:02 to 00:00:06
    // leaves out three. That makes 2 gaps and 5 s in all, with 00:00:06:00 beside the count.
    QCOMPARE(statistics->cell(1, gapsRow), QStringLiteral("2"));
    QCOMPARE(statistics->cell(2, gapsRow), QStringLiteral("00:00:06:00"));
    QCOMPARE(statistics->cell(0, gapsRow + 1), QStringLiteral("Missing.:"));
    QCOMPARE(statistics->cell(1, gapsRow + 1), QStringLiteral("5 s"));

    // The row after each gap is marked, along its top, whatever its texts.
    QTableView *grid = rig.db().sgDBData;
    // Reads the pixel at the horizontal centre of the top edge of the row's column 2 cell, where
    // the gap mark is drawn.
    const auto topLine = [grid](int row) {
        const QImage image = grid->viewport()->grab().toImage();
        return image.pixelColor(grid->visualRect(grid->model()->index(row, 2)).center().x(),
                                grid->visualRect(grid->model()->index(row, 2)).top());
    };
    // Only rows 2 and 4, each just after a gap, show red along their top.
    for (int row = 0; row < 5; ++row)
        QCOMPARE(topLine(row) == qColor(Colors::clRed), row == 2 || row == 4);
    // The page's hints name what is missing, as the mouse moves over the row.
    const QPoint at = grid->visualRect(grid->model()->index(4, 1)).center();
    QMouseEvent move(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(grid->viewport(), &move);
    QTRY_VERIFY(QToolTip::isVisible());
    // The hint for row 4 names the three missing seconds and the timecodes on either side of them.
    QVERIFY2(QToolTip::text().contains(
                 QStringLiteral("3 second(s) missing before this sample (00:00:02:00 to 00:00:06:00).")),
             qPrintable(QToolTip::text()));
    QToolTip::hideText();

    // A level filter leaves samples out: only rows with nothing left out between them
    // can have a gap between them, so the quiet fourth sample takes the gap before the
    // fifth with it.
    rig.onDialog = [](QDialog &dialog) {
        auto &filter = dynamic_cast<TfrmFilter &>(dialog);
        filter.btnReset->click();
        filter.chkPeakOver->click();
        // Worked: peak over -5 leaves out the -13.0 sample at 00:00:02, so 4 samples remain. The
        // gap before 00:00:06 goes with it, leaving one gap of 2 s and only row 2 marked.
        filter.editPeakOver->setText(QStringLiteral("-5"));
        filter.btnOK->click();
        return filter.result();
    };
    rig.db().btnFilterData->click();
    QCOMPARE(rig.loaded.samples.size(), 4);
    QCOMPARE(statistics->cell(1, gapsRow), QStringLiteral("1"));
    QCOMPARE(statistics->cell(1, gapsRow + 1), QStringLiteral("2 s"));
    for (int row = 0; row < 4; ++row)
        QCOMPARE(topLine(row) == qColor(Colors::clRed), row == 2);
}

// The samples come first; the seal's line says "checking" until its result is there,
// and a result for a session no longer shown is dropped.
void tst_SessionBrowser::sealCheckedAfterTheSamplesAreShown()
{
    SessionFileFixture file;
    fillFile(file);
    SessionSealStore::seal(*file.db, kFirst, false);
    Rig rig(file);
    TDatabasePage &db = rig.db();

    // The samples are shown on load while the seal label still reads checking, and no wait
    // indicator appears.
    rig.load(0);
    QVERIFY(rig.dataShown());
    QCOMPARE(db.lblSeal->text(), QStringLiteral("Seal: checking…"));
    QVERIFY(db.lblSeal->isVisible());
    QVERIFY(!rig.waitIndicator->isVisible());
    // The check's result arrives later, so QTRY waits for it.
    QTRY_COMPARE(db.lblSeal->text(), QStringLiteral("✔ Seal: intact"));

    // Another session selected while the check runs: its result never shows.
    rig.load(0);
    // A second load starts a new check, and selecting row 1 before it ends replaces the session.
    QCOMPARE(db.lblSeal->text(), QStringLiteral("Seal: checking…"));
    rig.select(1);
    // Waiting for the global thread pool and then processing events lets any pending check finish
    // and post back. The label stays hidden all the same.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!db.lblSeal->isVisible());

    // An ended session without a seal, sealed later from the list's menu.
    rig.load(1);
    // kSecond loads as not sealed.
    QTRY_COMPARE(db.lblSeal->text(), QStringLiteral("Seal: not sealed"));
    // The menu's aboutToShow is emitted, as opening it would, so it sets its actions' enablement.
    emit db.popSessions->aboutToShow();
    QVERIFY(db.popSessionSeal->isEnabled());
    db.popSessionSeal->trigger();
    // Sealing shows one message, answered by the rig. The label then reports a later seal, and the
    // seal action is off once the session is sealed.
    QCOMPARE(rig.messages.size(), 1);
    QTRY_COMPARE(db.lblSeal->text(), QStringLiteral("✔ Seal: intact (sealed later, on request)"));
    emit db.popSessions->aboutToShow();
    QVERIFY(!db.popSessionSeal->isEnabled());
}

// QTEST_MAIN builds the application and runs every private slot, feeding each test from its _data
// slot's rows.
QTEST_MAIN(tst_SessionBrowser)
#include "tst_sessionbrowser.moc"

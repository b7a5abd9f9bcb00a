// The main window switched to Danish while a session runs, walked as an operator
// would: every page, the dialogs of the menus and of the database page, the status
// bar's verdict and the charts' legends. None of their texts, tool tips or accessible
// names may keep an English word of ours; the catalogue's own partly English Danish
// ("Shortterm") is left as the catalogue has it, and so are the shipped profiles'
// sources, which quote their publishers.

#include "SessionFileFixture.h"

#include "browse/SessionDataModel.h"
#include "browse/SessionListModel.h"
#include "capture/LoggingController.h"
#include "text/MessageCatalogue.h"
#include "ui/charts/ProfileMarks.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"
#include "ui/platform/DialogSeam.h"
#include "ui/widgets/InformationGrid.h"
#include "verdict/LoudnessProfiles.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>

#include <qcustomplot.h>

namespace {

// English words of ours that a Danish window must not show. Matched as written: the
// meter's own mode names ("True Peak", "Digital") read the same in both languages.
const QStringList kEnglishWords{
    QStringLiteral("True peak"),
    QStringLiteral("sample peak"),
    QStringLiteral("Cursor"),
    QStringLiteral("Build"),
    QStringLiteral("Phone"),
    QStringLiteral("Show Title"),
    QStringLiteral("Show Number"),
    QStringLiteral("Operator Name"),
    QStringLiteral("Notes"),
    QStringLiteral("short-form"),
    QStringLiteral("and later"),
    QStringLiteral("gated measurement"),
    QStringLiteral("Seconds"),
    QStringLiteral("Resume"),
    QStringLiteral("Unknown"),
    // The charts' curves, named by catalogue rows the window must take anew.
    QStringLiteral("Integrating"),
    QStringLiteral("Peak Level"),
};

QStringList englishWordsIn(const QString &sText)
{
    QStringList found;
    for (const QString &word : kEnglishWords) {
        if (sText.contains(word))
            found << word;
    }
    return found;
}

// The catalogue's Danish texts: they stay as the catalogue has them.
const QSet<QString> &catalogueDanish()
{
    static const QSet<QString> texts = [] {
        QSet<QString> all;
        for (int row = 0; row < Catalogue::kRowCount; ++row)
            all.insert(Catalogue::Text(row, Catalogue::kDanish));
        return all;
    }();
    return texts;
}

void addModel(const QAbstractItemModel *model, const QString &sWhere, QStringList &texts)
{
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << sWhere + QStringLiteral(" header: ") + model->headerData(column, Qt::Horizontal).toString();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)})
                texts << sWhere + QStringLiteral(" cell: ") + index.data(role).toString();
            if (model->hasChildren(index))
                for (int child = 0; child < model->rowCount(index); ++child)
                    texts << sWhere + QStringLiteral(" child: ") + model->index(child, 0, index).data().toString();
        }
    }
}

void addActions(const QList<QAction *> &actions, const QString &sWhere, QStringList &texts)
{
    for (const QAction *action : actions) {
        texts << sWhere + QStringLiteral(" action: ") + action->text()
              << sWhere + QStringLiteral(" tip: ") + action->toolTip();
        if (action->menu())
            addActions(action->menu()->actions(), sWhere, texts);
    }
}

// Every text a person can meet in a window: its title, each control's caption, items,
// header and cells, tool tip and accessible name, the actions of its menus and the
// names of its charts' curves. Edit boxes give their names, not the operator's values.
QStringList shownTexts(const QWidget &window)
{
    QStringList texts{QStringLiteral("title: ") + window.windowTitle()};
    QList<const QWidget *> widgets{&window};
    // A dialog made once is a child of the window, hidden until it is run: it is walked
    // when it is shown.
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (widget->window() == &window)
            widgets << widget;
    }
    for (const QWidget *widget : std::as_const(widgets)) {
        const QString sWhere = QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
        texts << sWhere + QStringLiteral(" tip: ") + widget->toolTip()
              << sWhere + QStringLiteral(" name: ") + widget->accessibleName();
        addActions(widget->actions(), sWhere, texts);
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << sWhere + QStringLiteral(": ") + label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << sWhere + QStringLiteral(": ") + button->text();
        else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            texts << sWhere + QStringLiteral(": ") + group->title();
        else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
            addModel(combo->model(), sWhere, texts);
        else if (const auto *view = qobject_cast<const QAbstractItemView *>(widget))
            addModel(view->model(), sWhere, texts);
        else if (const auto *tabs = qobject_cast<const QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts << sWhere + QStringLiteral(" tab: ") + tabs->tabText(i)
                      << sWhere + QStringLiteral(" tab tip: ") + tabs->tabToolTip(i);
        else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
            texts << sWhere + QStringLiteral(" placeholder: ") + edit->placeholderText()
                  << sWhere + QStringLiteral(" value: ") + edit->text();
        else if (const auto *menuBar = qobject_cast<const QMenuBar *>(widget))
            addActions(menuBar->actions(), sWhere, texts);
        if (auto *plot = qobject_cast<QCustomPlot *>(const_cast<QWidget *>(widget))) {
            for (int i = 0; i < plot->plottableCount(); ++i)
                texts << sWhere + QStringLiteral(" curve: ") + plot->plottable(i)->name();
            if (const TProfileMarks *marks = TProfileMarks::Of(*plot))
                for (const QString &sName : marks->entryNames())
                    texts << sWhere + QStringLiteral(" mark: ") + sName;
        }
    }
    return texts;
}

// The texts that keep an English word, each with where it was found.
QStringList englishLeft(const QStringList &shown, const QString &sWhere)
{
    QStringList left;
    for (const QString &entry : shown) {
        QString sText = entry.mid(entry.indexOf(QStringLiteral(": ")) + 2);
        if (catalogueDanish().contains(sText))
            continue;
        // A shipped profile's source quotes its publisher's own English.
        for (const LoudnessProfile &profile : LoudnessProfiles::shipped())
            sText.remove(profile.sSource);
        const QStringList words = englishWordsIn(sText);
        if (!words.isEmpty())
            left << QStringLiteral("%1 / %2  [%3]").arg(sWhere, entry, words.join(QStringLiteral(", ")));
    }
    return left;
}

} // namespace

class tst_DanishWindow : public QObject
{
    Q_OBJECT

private slots:
    void noEnglishOfOursInTheDanishWindow();
    void noEnglishOfOursInTheTranslation();
};

void tst_DanishWindow::noEnglishOfOursInTheDanishWindow()
{
    // A session measured in sample peaks, one of them over the short-form profile's
    // true-peak limit, resumed automatically, with a 3 s window, an unknown reference
    // and no instrument description.
    SessionFileFixture file;
    const QString sReportId = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
    file.session(sReportId, QStringLiteral("Aftenshow"), QDateTime(QDate(2026, 12, 14), QTime(9, 0)),
                 QStringLiteral("7"), QString(), 1);
    file.db->exec(
        "UPDATE kst_sessions SET iLoudnessPeakMode = 0, iLoudnessCaptureMode = 1, "
        "iLoudnessSlidingWindow = 1, iLoudnessReferenceMode = 9, iLoudnessGateMode = 0, sNotes = 'Direkte'");
    for (int i = 0; i < 5; ++i)
        file.sample(sReportId, QStringLiteral("10:00:0%1:00").arg(i), 1, -0.5, -18.0, -30.0, -23.0);
    {
        QSettings ini(file.dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Configuration/LastDB"), file.path);
        ini.setValue(QStringLiteral("Window/ActivePage"), 1);
        ini.setValue(QStringLiteral("Verdict/DefaultProfile"), QStringLiteral("ebu-r128-s1"));
        ini.setValue(QStringLiteral("ChartOptions/Cursor1Enabled"), 1);
        ini.setValue(QStringLiteral("ChartOptions/Cursor2Enabled"), 1);
    }

    QStringList left;
    QStringList dialogs;
    QString sWhere;
    DialogSeam::ScopedAnswerers answers([](const DialogSeam::TMessageRequest &) { return int(DialogSeam::mbCancel); },
                                        [&](QDialog &dialog) {
                                            // Shown, as the operator sees it.
                                            dialog.show();
                                            dialogs << dialog.objectName();
                                            left
                                                << englishLeft(shownTexts(dialog), sWhere + u' ' + dialog.objectName());
                                            dialog.reject();
                                            return int(QDialog::Rejected);
                                        });

    TfrmMain window(file.dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!window.sessionBrowser().isBusy());

    // A session runs when the language is switched.
    TSessionInfo running;
    running.sShowTitle = QStringLiteral("Direkte");
    running.rLoudnessSetup.iPeakMode = 0;
    running.rLoudnessSetup.iCapture = 1;
    running.rLoudnessSetup.iSlidingWindow = 1;
    running.rLoudnessSetup.iReference = 9;
    emit window.controller().sessionStarted(running);
    TLoudnessData sample;
    sample.sTimeCode = QStringLiteral("10:00:00:00");
    sample.nInstantaneousPeak = -0.5;
    sample.nLoudnessHi = -18.0;
    sample.nLoudnessIntegrating = -23.0;
    emit window.controller().liveValuesUpdated(sample);
    QTRY_VERIFY(!window.sessionBrowser().isBusy());

    // The session loaded, its chart drawn, and its information edited once in English.
    TDatabasePage &db = window.databasePage();
    db.sgSessions->setCurrentIndex(db.sessionList->index(0, 0));
    emit db.sgSessions->doubleClicked(db.sessionList->index(0, 0));
    QTRY_COMPARE(db.sessionData->rowCount(), 5);
    db.btnChart->click();
    db.popSessionInfoEdit->trigger();
    QVERIFY(dialogs.contains(QStringLiteral("frmSessionInfo")));
    left.clear();

    window.settings().iLNG = Catalogue::kDanish;
    window.UpdateGUIStrings();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QTRY_VERIFY(!window.sessionBrowser().isBusy());
    // The switch lists the sessions anew; the session is loaded again, in Danish.
    emit db.sgSessions->doubleClicked(db.sessionList->index(0, 0));
    QTRY_COMPARE(db.sessionData->rowCount(), 5);

    sWhere = QStringLiteral("main window");
    left << englishLeft(shownTexts(window), sWhere);
    // The values of the running session are Danish without a reconnect.
    QCOMPARE(window.loggingPage().sgLoudnessCFG->cell(1, 2), QStringLiteral("Autogenoptag"));
    QCOMPARE(window.loggingPage().sgLoudnessCFG->cell(1, 5), QStringLiteral("3 sekunder"));

    dialogs.clear();
    TMainMenu &menu = window.menu();
    for (QAction *action : {menu.mnuInstrumentSelect, menu.mnuDBSelect, menu.mnuOptions, menu.mnuAbout, menu.mnuLicense,
                            db.popSessionInfoEdit, db.popSessionFilter}) {
        sWhere = action->text();
        action->trigger();
    }
    sWhere = db.btnFilterData->text();
    db.btnFilterData->click();
    // Timecode control is offered on the logging page.
    window.PageCtrl().setCurrentWidget(&window.loggingPage());
    sWhere = menu.mnuTCControl->text();
    menu.mnuTCControl->trigger();
    QVERIFY2(dialogs.size() == 9, qPrintable(dialogs.join(u' ')));

    left.removeDuplicates();
    for (const QString &entry : std::as_const(left))
        qWarning("English left: %s", qPrintable(entry));
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1 texts keep English words").arg(left.size())));
}

void tst_DanishWindow::noEnglishOfOursInTheTranslation()
{
    // Every text of ours the window translates, including those only an event shows
    // (a chart's legend, a message).
    QFile file(QStringLiteral(VEXO_DANISH_TS));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList left;
    int iTranslations = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("translation"))
            continue;
        const bool bVanished = xml.attributes().value(QLatin1String("type")) == QLatin1String("vanished");
        const QString sText = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        ++iTranslations;
        if (!bVanished && !englishWordsIn(sText).isEmpty())
            left << sText;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(iTranslations > 0);
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("English left:\n") + left.join(u'\n')));
}

QTEST_MAIN(tst_DanishWindow)
#include "tst_danishwindow.moc"

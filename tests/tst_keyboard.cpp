#include "SessionFileFixture.h"

#include "ui/dialogs/options/LoudnessProfileEditor.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"
#include "ui/platform/DialogSeam.h"
#include "ui/platform/Mnemonics.h"
#include "ui/widgets/StyledMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace DialogSeam;

namespace {

// What Alt reaches in one window or menu: the captions by their owners' names.
struct Captions
{
    QString sWhere;
    QList<QPair<QString, QString>> items;
};

QString nameOf(const QObject *object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

void addActions(Captions &captions, const QList<QAction *> &actions)
{
    for (const QAction *action : actions)
        if (!action->isSeparator() && !action->text().isEmpty())
            captions.items.append({nameOf(action), action->text()});
}

// Every caption that has a letter to mark has a mark, and no two share one. A caption
// of signs alone ("...") has nothing to mark; its label reaches its field.
QStringList faults(const Captions &captions)
{
    QStringList found;
    QHash<QChar, QString> holders;
    for (const auto &[sName, sText] : captions.items) {
        const QChar letter = Mnemonics::letterOf(sText);
        if (letter.isNull()) {
            if (std::any_of(sText.cbegin(), sText.cend(), [](QChar ch) { return ch.isLetterOrNumber(); }))
                found << QStringLiteral("%1: %2 \"%3\" has no letter").arg(captions.sWhere, sName, sText);
        } else if (holders.contains(letter)) {
            found << QStringLiteral("%1: %2 \"%3\" and %4 share '%5'")
                         .arg(captions.sWhere, sName, sText, holders.value(letter), letter);
        } else {
            holders.insert(letter, sName);
        }
    }
    return found;
}

// A page of a stacked widget (or of tabs), of which one shows at a time, or a group
// box with a title: such a part is seen with what lies around it.
bool isPart(const QWidget &widget)
{
    const auto *group = qobject_cast<const QGroupBox *>(&widget);
    return qobject_cast<QStackedWidget *>(widget.parentWidget()) || (group && !group->title().isEmpty());
}

// The faults among the buttons, check boxes, group boxes and labels of fields shown
// together in a window, with the titles of its menu bar, which the same keys open.
// Groups side by side may repeat each other's letters when their captions do (four
// groups with "Above" and "Below"), never a letter of a control around them; the
// title of each leads into it.
QStringList windowFaults(QWidget &window, QWidget &scope, Captions shown)
{
    if (&scope == &window)
        if (auto *main = qobject_cast<QMainWindow *>(&window))
            addActions(shown, main->menuBar()->actions());
    QList<QWidget *> parts;
    for (QWidget *widget : scope.findChildren<QWidget *>()) {
        if (widget->window() != &window)
            continue;
        QWidget *part = nullptr;
        for (QWidget *up = widget; up != &scope; up = up->parentWidget())
            if (isPart(*up))
                part = up;
        if (part == widget)
            parts << widget;
        if (part && (part != widget || !qobject_cast<QGroupBox *>(widget)))
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty())
            shown.items.append({nameOf(button), button->text()});
        if (auto *group = qobject_cast<QGroupBox *>(widget); group && !group->title().isEmpty())
            shown.items.append({nameOf(group), group->title()});
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy() && !label->text().isEmpty())
            shown.items.append({nameOf(label), label->text()});
    }
    QStringList found = faults(shown);
    for (QWidget *part : std::as_const(parts)) {
        Captions within = shown;
        within.sWhere += u'/' + nameOf(part);
        found += windowFaults(window, *part, within);
    }
    return found;
}

QStringList windowFaults(QWidget &window)
{
    return windowFaults(window, window, Captions{nameOf(&window), {}});
}

// A main window on a settings folder of its own whose database holds two sessions, the
// first of ten samples.
struct Rig
{
    Rig()
    {
        file.session(QStringLiteral("{A}"), QStringLiteral("Morning"), QDateTime::currentDateTime());
        file.session(QStringLiteral("{B}"), QStringLiteral("Evening"), QDateTime::currentDateTime());
        for (int i = 0; i < 10; ++i)
            file.sample(QStringLiteral("{A}"), QStringLiteral("10:00:%1:00").arg(i, 2, 10, QLatin1Char('0')), 0, -3.0,
                        -20.0, -30.0, -23.0);
        file.sample(QStringLiteral("{B}"), QStringLiteral("10:00:00:00"), 0, -3.0, -20.0, -30.0, -23.0);
        QSettings ini(dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Configuration/LastDB"), file.path);
    }

    void show(int iLNG)
    {
        QSettings(dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat)
            .setValue(QStringLiteral("Configuration/GUILanguage"), iLNG);
        window = std::make_unique<TfrmMain>(dir.path());
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_VERIFY(!window->sessionBrowser().isBusy());
    }

    SessionFileFixture file;
    QTemporaryDir dir;
    ScopedAnswerers answerers{[](const TMessageRequest &) { return int(mbOK); }};
    std::unique_ptr<TfrmMain> window;
};

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? nameOf(focus) : QStringLiteral("(none)");
}

} // namespace

class tst_Keyboard : public QObject
{
    Q_OBJECT

private slots:
    void tabOrder_data();
    void tabOrder();
    void mnemonics_data();
    void mnemonics();
    void writtenLettersWin();
    void dialogTabOrder_data();
    void dialogTabOrder();
};

// clang-format off
void tst_Keyboard::tabOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    // The page tabs close the round: they lie above the page.
    QTest::newRow("logging") << 0 << QStringList{
        "btnConnect", "btnStartLog", "chkAutoStart", "sgInstrumentInfo", "sgSessionInfo", "sgLoudnessCFG",
        "sgLoudnessData", "ChartLogging", "qt_tabwidget_tabbar"};
    QTest::newRow("database") << 1 << QStringList{
        "btnRefreshSessions", "btnSortSessions", "sgSessions", "sgDBSessionInfo", "sgDBLoudnessConfig",
        "sgDBLoudnessMax", "sgDBData", "qt_tabwidget_tabbar"};
}
// clang-format on

// Tab visits a page's controls in reading order and Shift+Tab goes back, neither
// caught in a grid; each control shows it has the focus.
void tst_Keyboard::tabOrder()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    Rig rig;
    rig.show(0);
    // Connected: Start Logging and the timecode box take part.
    rig.window->SetMainGUI(TfrmMain::gsConnected);
    rig.window->loggingPage().offerTimecodeControl(true);
    rig.window->PageCtrl().setCurrentIndex(page);
    auto *first = rig.window->findChild<QWidget *>(order.first());
    QVERIFY(first);
    first->setFocus(Qt::TabFocusReason);

    // Once round and back to the first.
    const auto walk = [&](Qt::Key key) {
        QStringList visited{focusName()};
        for (qsizetype i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            visited << focusName();
        }
        return visited;
    };
    QCOMPARE(walk(Qt::Key_Tab), order + QStringList{order.first()});
    const QStringList reversed(order.rbegin(), order.rend());
    QCOMPARE(walk(Qt::Key_Backtab), QStringList{order.first()} + reversed);

    // Each control looks different with the focus than without it.
    for (const QString &sName : order) {
        auto *control = rig.window->findChild<QWidget *>(sName);
        QVERIFY(control);
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasFocus());
        const QImage focused = control->grab().toImage();
        (sName == order.first() ? rig.window->findChild<QWidget *>(order.last()) : first)->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!control->hasFocus());
        QVERIFY2(control->grab().toImage() != focused, qPrintable(sName + QStringLiteral(" shows no focus")));
    }
}

void tst_Keyboard::mnemonics_data()
{
    QTest::addColumn<int>("iLNG");
    QTest::newRow("English") << 0;
    QTest::newRow("Danish") << 1;
}

// Every button, check box, field label and menu item of the main window, its menus and
// every dialog it opens has a letter of its own in its window or menu.
void tst_Keyboard::mnemonics()
{
    QFETCH(int, iLNG);
    Rig rig;
    rig.show(iLNG);
    QStringList found = windowFaults(*rig.window);
    // Each state relabels the logging page's buttons.
    for (const int iState : {TfrmMain::gsConnected, TfrmMain::gsLogging, TfrmMain::gsNotConnected}) {
        rig.window->SetMainGUI(iState);
        found += windowFaults(*rig.window);
    }

    // The dialogs as their commands open them, in the window's language, then any
    // other the window owns (those a dialog opens) and the profile editor as the seam
    // shows them.
    QSet<QDialog *> walked;
    ScopedAnswerers answerers({}, [&](QDialog &dialog) {
        walked << &dialog;
        // Shown, as some dialogs set their captions then.
        dialog.show();
        QCoreApplication::processEvents();
        found += windowFaults(dialog);
        dialog.reject();
        return int(QDialog::Rejected);
    });
    rig.window->sessionBrowser().SelectSession(0);
    QVERIFY(rig.window->sessionBrowser().LoadDataToGrid({}));
    const TMainMenu &m = rig.window->menu();
    // Offered with the timecode option, which the window's own tests turn on.
    m.mnuTCControl->setVisible(true);
    emit rig.window->databasePage().popSessions->aboutToShow();
    for (QAction *command :
         {m.mnuInstrumentSelect, m.mnuDBSelect, m.mnuOptions, m.mnuTCControl, m.mnuAbout, m.mnuLicense, m.mnuShowLog,
          rig.window->databasePage().popSessionFilter, rig.window->databasePage().popSessionInfoEdit}) {
        QVERIFY2(command->isEnabled(), qPrintable(command->objectName()));
        command->trigger();
    }
    rig.window->databasePage().btnFilterData->click();
    QTRY_VERIFY(!rig.window->sessionBrowser().isBusy());
    // One dialog for each command.
    QCOMPARE(walked.size(), 10);
    LoudnessProfileEditor editor(iLNG, rig.window.get());
    const QList<QDialog *> dialogs = rig.window->findChildren<QDialog *>();
    for (QDialog *dialog : std::as_const(dialogs))
        if (!walked.contains(dialog))
            DialogSeam::execDialog(*dialog);
    QCOMPARE(walked.size(), dialogs.size());

    // A chart tab, zoomed, shows its Export and Reset buttons.
    rig.window->databasePage().btnChart->click();
    auto *chart = rig.window->PageCtrl().currentWidget()->focusProxy();
    QVERIFY(chart);
    QTest::keyClick(chart, Qt::Key_Plus);
    QTRY_VERIFY(chart->findChild<QAbstractButton *>(QStringLiteral("btnResetZoom"))->isVisibleTo(chart));
    found += windowFaults(*rig.window);
    // The menus as they open (the recent databases fill theirs then), the dialogs' ones
    // in the dialogs' language.
    for (QMenu *menu : rig.window->findChildren<QMenu *>()) {
        emit menu->aboutToShow();
        Captions captions{nameOf(menu), {}};
        addActions(captions, menu->actions());
        found += faults(captions);
    }
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

// A letter written with a caption (as a translation carries it) wins over one given
// before, whichever caption came first; a plain ampersand stays one.
void tst_Keyboard::writtenLettersWin()
{
    StyledMenu menu;
    QAction *licenses = menu.addAction(QStringLiteral("Licenses..."));
    QAction *saved = menu.addAction(QStringLiteral("Save && close"));
    QCOMPARE(licenses->text(), QStringLiteral("&Licenses..."));
    QAction *log = menu.addAction(QString());
    log->setText(QStringLiteral("Show &Log..."));
    QCOMPARE(log->text(), QStringLiteral("Show &Log..."));
    QCOMPARE(Mnemonics::plain(licenses->text()), QStringLiteral("Licenses..."));
    QCOMPARE(Mnemonics::plain(saved->text()), QStringLiteral("Save & close"));
    Captions captions{nameOf(&menu), {}};
    addActions(captions, menu.actions());
    QCOMPARE(faults(captions), QStringList());
}

// clang-format off
void tst_Keyboard::dialogTabOrder_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("order");
    // The level groups stand two by two; Reset is at the left of OK and Cancel.
    QTest::newRow("filter data") << "btnFilterData" << QStringList{
        "chkTCStart", "chkTCEnd", "chkPeakOver", "chkPeakUnder", "chkIntOver", "chkIntUnder", "chkLoudHiOver",
        "chkLoudHiUnder", "chkLoudLoOver", "chkLoudLoUnder", "btnReset", "btnOK", "btnCancel"};
    QTest::newRow("filter sessions") << "popSessionFilter" << QStringList{
        "editShowTitle", "editShowNumber", "editOperatorName", "editFormat", "editNotes", "chkDateStart",
        "chkDateEnd", "btnReset", "btnOK", "btnCancel"};
}
// clang-format on

// Tab and Shift+Tab go round a dialog's controls in reading order.
void tst_Keyboard::dialogTabOrder()
{
    QFETCH(QString, command);
    QFETCH(QStringList, order);
    Rig rig;
    rig.show(0);
    rig.window->sessionBrowser().SelectSession(0);
    QVERIFY(rig.window->sessionBrowser().LoadDataToGrid({}));
    QStringList forward;
    QStringList back;
    ScopedAnswerers answerers({}, [&](QDialog &dialog) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        if (!QTest::qWaitForWindowActive(&dialog))
            return int(QDialog::Rejected);
        auto *first = dialog.findChild<QWidget *>(order.first());
        first->setFocus(Qt::TabFocusReason);
        for (const auto &[key, visited] : {std::pair{Qt::Key_Tab, &forward}, std::pair{Qt::Key_Backtab, &back}}) {
            *visited << focusName();
            for (qsizetype i = 0; i < order.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), key);
                *visited << focusName();
            }
        }
        dialog.reject();
        return int(QDialog::Rejected);
    });
    if (auto *button = rig.window->findChild<QAbstractButton *>(command))
        button->click();
    else
        rig.window->findChild<QAction *>(command)->trigger();
    QCOMPARE(forward, order + QStringList{order.first()});
    const QStringList reversed(order.rbegin(), order.rend());
    QCOMPARE(back, QStringList{order.first()} + reversed);
}

QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"

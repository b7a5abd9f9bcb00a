#include "SessionFileFixture.h"

#include "ui/mainwindow/FormMain.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"
#include "ui/platform/DialogSeam.h"

#include <QApplication>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace DialogSeam;

namespace {

// A main window on a settings folder of its own whose database holds two sessions.
struct Rig
{
    Rig()
    {
        file.session(QStringLiteral("{A}"), QStringLiteral("Morning"), QDateTime::currentDateTime());
        file.session(QStringLiteral("{B}"), QStringLiteral("Evening"), QDateTime::currentDateTime());
        for (const char *id : {"{A}", "{B}"})
            file.sample(QLatin1String(id), QStringLiteral("10:00:00:00"), 0, -3.0, -20.0, -30.0, -23.0);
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

QString nameOf(const QObject *object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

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

QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"

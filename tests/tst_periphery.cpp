/*
 * Qt Test cases for the windows around the main program: the wait indicator and its fade, the
 * BusyWindow scope that disables a window while work runs, version-string formatting, the splash
 * screen's hold and fade, the licence text and the About box's instrument line. Timers are never
 * waited on. fire() emits a timer's timeout directly, so each fade is stepped and counted by hand.
 * Many checks find form children by object name, so renaming a label or timer in a form breaks
 * these tests.
 */
#include "core/ProgramVersion.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/BusyWindow.h"
#include "ui/dialogs/FormAbout.h"
#include "ui/dialogs/FormLicenses.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/mainwindow/FormSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// Drives a timer's tick at once, so fades are tested step by step without waiting.
void fire(QTimer *timer)
{
    // Invoking the signal with a direct connection runs every connected slot before this returns,
    // so the caller can read the new state at once. A failed QVERIFY here only leaves this helper;
    // the failure is still recorded for the test.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

} // namespace

// Each private slot is one test, and a slot ending in _data feeds rows to the slot of the same
// name without the suffix.
class TestPeriphery : public QObject
{
    Q_OBJECT

private slots:
    void waitIndicatorShowsWithoutBlockingOverItsOwner()
    {
        QWidget owner;
        // A fixed geometry gives the owner a known centre to compare the indicator's centre with.
        owner.setGeometry(100, 80, 800, 600);
        owner.show();
        // Waiting until the owner is exposed makes its frameGeometry the one the window system
        // placed, not a guess made before showing.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        TfrmWaitIndicator wait(&owner);
        // These two settings let the indicator appear without taking focus or activation from the
        // window the user works in.
        QVERIFY(wait.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(wait.testAttribute(Qt::WA_ShowWithoutActivating));

        QElapsedTimer clock;
        clock.start();
        wait.ShowWait();
        // ShowWait must return within a second, so it cannot run a modal event loop of its own.
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(wait.isVisible());
        QCOMPARE(wait.Text(), Catalogue::Text(2, Catalogue::kEnglish));
        // The tolerance of one pixel allows for integer halving when the two sizes differ by an
        // odd number.
        QVERIFY(qAbs(wait.frameGeometry().center().x() - owner.frameGeometry().center().x()) <= 1);
        QVERIFY(qAbs(wait.frameGeometry().center().y() - owner.frameGeometry().center().y()) <= 1);

        // A longer text keeps it centred and readable.
        const QString longer = Catalogue::Text(3, Catalogue::kDanish);
        wait.SetText(longer);
        QCOMPARE(wait.Text(), longer);
        // The label must grow to the full advance of the longer text, so nothing is cut off.
        QVERIFY(wait.findChild<QLabel *>("lblText")->width() >= wait.fontMetrics().horizontalAdvance(longer));
        QVERIFY(qAbs(wait.frameGeometry().center().x() - owner.frameGeometry().center().x()) <= 1);

        wait.CloseWait();
        QVERIFY(!wait.isVisible());
        // After CloseWait the caller's text is gone, so a language change brings back that
        // language's default text.
        wait.UpdateStrings(Catalogue::kDanish);
        QCOMPARE(wait.Text(), Catalogue::Text(2, Catalogue::kDanish));
    }

    void waitIndicatorKeepsTheCallersTextAcrossALanguageChange()
    {
        TfrmWaitIndicator wait;
        // Here the caller's text is still shown when the language changes, so UpdateStrings must
        // not overwrite it while the indicator is open.
        wait.ShowWait("Connecting...");
        wait.UpdateStrings(Catalogue::kDanish);
        QCOMPARE(wait.Text(), QString("Connecting..."));
        wait.CloseWait();
    }

    void waitIndicatorFadesInFromZero()
    {
        TfrmWaitIndicator wait;
        wait.ShowWait();
        auto *fade = wait.findChild<QTimer *>("tmrFade");
        QVERIFY(fade);
        // ShowWait alone starts no fade; only SetAlphaBlendValue(0) does.
        QVERIFY(!fade->isActive());

        wait.SetAlphaBlendValue(0);
        QVERIFY(fade->isActive());
        QCOMPARE(fade->interval(), 100);
        QList<int> steps;
        // The cap of 40 ticks stops a fade that never ends from hanging the test.
        while (fade->isActive() && steps.size() < 40) {
            fire(fade);
            steps << wait.AlphaBlendValue();
        }
        // Worked numbers: from 0 each tick adds 10, so ticks 1 to 25 give 10 to 250; tick 26 would
        // reach 260 and is clamped to 255, which also stops the timer.
        QCOMPARE(steps.size(), 26);
        QCOMPARE(steps.first(), 10);
        QCOMPARE(steps.at(24), 250);
        QCOMPARE(steps.last(), 255);
        QCOMPARE(wait.windowOpacity(), 1.0);

        // Any other value is simply the opacity, without a fade.
        wait.SetAlphaBlendValue(128);
        // A value other than 0 stops no fade and starts none; it is stored and shown as it is.
        QVERIFY(!fade->isActive());
        QCOMPARE(wait.AlphaBlendValue(), 128);
        wait.CloseWait();
        // CloseWait puts the value back to fully opaque for the next showing.
        QCOMPARE(wait.AlphaBlendValue(), 255);
    }

    void busyWindowGivesTheWindowBackHoweverTheWorkEnds_data()
    {
        QTest::addColumn<bool>("bFadeIn");
        QTest::addColumn<bool>("bThrows");
        QTest::newRow("work done") << false << false;
        QTest::newRow("work fails") << false << true;
        QTest::newRow("fading in, work fails") << true << true;
    }

    void busyWindowGivesTheWindowBackHoweverTheWorkEnds()
    {
        QFETCH(bool, bFadeIn);
        QFETCH(bool, bThrows);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TfrmWaitIndicator wait(&window);
        const QString sText = Catalogue::Text(3, Catalogue::kDanish);
        try {
            // The scope object lives inside the try block, so its destructor runs both at the
            // block's normal end and while the exception unwinds; the checks after the catch hold
            // in both cases.
            const BusyWindow busy(window, wait, sText, Catalogue::kDanish,
                                  bFadeIn ? BusyWindow::Appearance::FadeIn : BusyWindow::Appearance::Opaque);
            QVERIFY(!window.isEnabled());
            QVERIFY(wait.isVisible());
            QCOMPARE(wait.Text(), sText);
            // FadeIn starts below kOpaque, while Opaque starts at kOpaque.
            QCOMPARE(wait.AlphaBlendValue() < TfrmWaitIndicator::kOpaque, bFadeIn);
            if (bThrows)
                throw std::runtime_error("the work failed");
        } catch (const std::runtime_error &) {
            QVERIFY(bThrows);
        }
        QVERIFY(window.isEnabled());
        QVERIFY(!wait.isVisible());
        QCOMPARE(wait.AlphaBlendValue(), TfrmWaitIndicator::kOpaque);
        // The default text afterwards is the language's.
        QCOMPARE(wait.Text(), Catalogue::Text(2, Catalogue::kDanish));
    }

    // The window is disabled for the wait, and the indicator over it with it: its text
    // must still read in the colours of an active window, not greyed out.
    void waitTextIsNotGreyedOverTheDisabledWindow()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TfrmWaitIndicator wait(&window);
        const BusyWindow busy(window, wait, QString(), Catalogue::kEnglish);
        const QLabel *text = wait.findChild<QLabel *>("lblText");
        // The colour is read from the group the label is actually drawn with, which depends on
        // whether disabling the owner also disabled the label.
        const QPalette::ColorGroup shown = text->isEnabled() ? QPalette::Active : QPalette::Disabled;
        QCOMPARE(text->palette().color(shown, QPalette::WindowText),
                 QApplication::palette().color(QPalette::Active, QPalette::WindowText));
    }

    void busyWindowShowsTheIndicatorWithoutAScope()
    {
        QWidget window;
        TfrmWaitIndicator wait(&window);
        // An empty text is replaced by the language's default; a non-empty one is shown as given.
        BusyWindow::show(wait, QString(), Catalogue::kDanish);
        QVERIFY(wait.isVisible());
        QCOMPARE(wait.Text(), Catalogue::Text(2, Catalogue::kDanish));
        BusyWindow::show(wait, QStringLiteral("Connected to instrument."), Catalogue::kDanish);
        QVERIFY(wait.isVisible());
        QCOMPARE(wait.Text(), QStringLiteral("Connected to instrument."));
        wait.CloseWait();
    }

    // Only "%d" and "%%" are replaced, so a stray placeholder cannot read beyond the four parts.
    void versionFormat()
    {
        // Only the major part is needed on its own, for the second check.
        const QString major = QString::number(VEXO_VERSION_MAJOR);
        QCOMPARE(GetFmtFileVersion(" v.%d.%d.%d.%d."), QString(" v.%1.%2.%3.%4.")
                                                           .arg(VEXO_VERSION_MAJOR)
                                                           .arg(VEXO_VERSION_MINOR)
                                                           .arg(VEXO_VERSION_PATCH)
                                                           .arg(VEXO_VERSION_BUILD));
        // Worked example: "%s" is left as written, "%d" takes the major number, "%%" becomes "%",
        // and a lone "%" at the end stays.
        QCOMPARE(GetFmtFileVersion("%s %d%% %"), QString("%s ") + major + "% %");
        // Five "%d" against four version parts: the first four are filled and the fifth stays
        // "%d", which section('.', 4) picks out as the fifth field.
        QCOMPARE(GetFmtFileVersion("%d.%d.%d.%d.%d").section('.', 4), QString("%d"));
    }

    void splashShowsTheBuildAndFadesOutByItself()
    {
        const QString build = QString("Build.: %1.%2.%3.%4")
                                  .arg(VEXO_VERSION_MAJOR)
                                  .arg(VEXO_VERSION_MINOR)
                                  .arg(VEXO_VERSION_PATCH)
                                  .arg(VEXO_VERSION_BUILD);
        // BuildText joins the four version parts after the "Build.: " prefix.
        QCOMPARE(TfrmSplash::BuildText(), build);

        TfrmSplash splash;
        QCOMPARE(splash.findChild<QLabel *>("lblBuild")->text(), build);
        QCOMPARE(splash.findChild<QLabel *>("lblTitle")->text(), QString("Vexo Logging"));
        splash.ShowSplash();
        QVERIFY(splash.isVisible());

        auto *hold = splash.findChild<QTimer *>("tmrHold");
        auto *fade = splash.findChild<QTimer *>("tmrFade");
        QVERIFY(hold->isActive());
        // The end of the hold phase starts the fade timer.
        fire(hold);
        QVERIFY(fade->isActive());
        int steps = 0;
        while (splash.isVisible() && steps < 100) {
            fire(fade);
            ++steps;
        }
        QVERIFY(!splash.isVisible());
        // Exactly 20 fade ticks hide the splash, and the fade timer stops with it.
        QCOMPARE(steps, 20);
        QVERIFY(!fade->isActive());
    }

    // clang-format off
    void licencesNameEveryLibraryAndItsLicence_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("licence");
        QTest::newRow("Qt") << "Qt" << "LGPLv3";
        QTest::newRow("QCustomPlot") << "QCustomPlot" << "GPLv3";
        // The trailing "<" makes the search land on the cell that holds only this name, not on the
        // SQLiteCpp row.
        QTest::newRow("SQLite") << "SQLite<" << "Public domain";
        QTest::newRow("SQLiteCpp") << "SQLiteCpp" << "MIT License";
        QTest::newRow("SimpleIni") << "SimpleIni" << "MIT License";
        QTest::newRow("libtelnet") << "libtelnet" << "Public domain";
    }
    // clang-format on
    void licencesNameEveryLibraryAndItsLicence()
    {
        QFETCH(QString, library);
        QFETCH(QString, licence);
        const QString text = TfrmLicenses::LicenseText();
        // Each library has its own table row with its licence.
        const qsizetype at = text.indexOf(library);
        QVERIFY(at >= 0);
        // Searching from the name's position keeps the licence check inside that library's own
        // row.
        const qsizetype rowEnd = text.indexOf("</tr>", at);
        QVERIFY(text.mid(at, rowEnd - at).contains(licence));
        QVERIFY(text.contains("own drawing"));
    }

    void aboutShowsTheInstrumentGivenByItsCaller()
    {
        TfrmAbout about;
        auto *instrument = about.findChild<QLabel *>("lblInstrument");
        // With no instrument set, the label holds catalogue entry 35 in English.
        QVERIFY(instrument->text().contains(Catalogue::Text(35, Catalogue::kEnglish)));

        TUDPInstrumentInfo info;
        info.sTypeName = "Meter 4";
        info.iTypeNo = 18;
        info.iSerialNo = 40123;
        info.iSoftwarePackage = 3;
        info.iRunVerMajor = 2;
        info.iRunVerMinor = 15;
        info.iFPGAVersion = 7;
        info.bValid = true;
        // The info is set before the language change, and its values are still in the label
        // afterwards, so UpdateStrings rebuilds the label from the stored info.
        about.SetInstrumentInfo(info);
        about.UpdateStrings(Catalogue::kDanish);
        const QString text = instrument->text();
        // "2.15" is the running version's major and minor parts joined by a dot.
        for (const QString &part :
             {QString("Meter 4"), QString("40123"), QString("2.15"), Catalogue::Text(32, Catalogue::kDanish)})
            QVERIFY2(text.contains(part), qPrintable(part));
        QCOMPARE(about.windowTitle(), QString("Om"));
        QVERIFY(about.findChild<QLabel *>("lblContact")->text().contains("Orvane"));
        // mid(8) drops the eight characters of "Build.: ", so the version label must hold the bare
        // four-part number.
        QVERIFY(about.findChild<QLabel *>("lblVersion")->text().contains(TfrmSplash::BuildText().mid(8)));
    }

    // A network instrument tells its name and serial number only, which leaves the
    // identity short of valid: the box still shows what is connected, not "Unknown".
    void aboutShowsANetworkInstrumentsType()
    {
        TfrmAbout about;
        // Only the type name and serial number are set here; bValid and the other fields are left
        // as the type sets them.
        TUDPInstrumentInfo info;
        info.sTypeName = "Studio meter";
        info.iSerialNo = 4711;
        about.SetInstrumentInfo(info);
        const QString text = about.findChild<QLabel *>("lblInstrument")->text();
        QVERIFY2(text.contains("Studio meter") && text.contains("4711"), qPrintable(text));
        QVERIFY2(!text.contains(Catalogue::Text(Catalogue::Unknown, Catalogue::kEnglish)), qPrintable(text));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot; the moc
// include is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPeriphery)
#include "tst_periphery.moc"

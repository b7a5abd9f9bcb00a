// The timecode control dialog with its real edits: the keyboard chain through the six
// time edits, and what OK and Cancel store.

#include "settings/SettingsFile.h"
#include "ui/dialogs/FormTCControl.h"
#include "ui/platform/DialogSeam.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace DialogSeam;

namespace {

const QStringList kEditNames{"editTCStartHr", "editTCStartMin", "editTCStartSec",
                             "editTCStopHr",  "editTCStopMin",  "editTCStopSec"};

QList<QLineEdit *> editsOf(QWidget &dialog)
{
    QList<QLineEdit *> edits;
    for (const QString &name : kEditNames)
        edits.append(dialog.findChild<QLineEdit *>(name));
    return edits;
}

// A key as the keyboard delivers it: pressed in the focused edit, released in
// whichever edit has the focus by then.
void type(int key)
{
    QTest::keyPress(QApplication::focusWidget(), Qt::Key(key));
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key(key));
}

TTimecodeControl timecodes(bool bStart, bool bStop, const QStringList &texts)
{
    TTimecodeControl tc;
    tc.EnabledStart = bStart;
    tc.EnabledStop = bStop;
    tc.TCStart = texts.mid(0, 3).join(u':') + ":00";
    tc.TCStop = texts.mid(3, 3).join(u':') + ":00";
    return tc;
}

} // namespace

class TestFormTCControl : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void keyboardMovesThroughTheTimeEdits_data()
    {
        QTest::addColumn<bool>("startEnabled");
        QTest::addColumn<bool>("stopEnabled");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("expectedEdit");
        QTest::addColumn<int>("expectedCaret");
        QTest::addColumn<QStringList>("expectedTexts");

        const QStringList zeros{"00", "00", "00", "00", "00", "00"};
        const QList<int> digits{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6,
                                Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0, Qt::Key_1, Qt::Key_2};
        QTest::newRow("1, 2 into 00 moves on") << true << true << zeros << 0 << 0 << QList<int>{Qt::Key_1, Qt::Key_2}
                                               << 1 << 0 << QStringList{"12", "00", "00", "00", "00", "00"};
        QTest::newRow("both times typed through") << true << true << zeros << 0 << 0 << digits << 5 << 2
                                                  << QStringList{"12", "34", "56", "78", "90", "12"};
        QTest::newRow("stop side disabled: start seconds keep the focus")
            << true << false << zeros << 2 << 0 << QList<int>{Qt::Key_5, Qt::Key_9} << 2 << 2
            << QStringList{"00", "00", "59", "00", "00", "00"};
        QTest::newRow("empty edit takes two digits, then moves on")
            << true << true << QStringList{"07", "", "05", "00", "00", "00"} << 1 << 0
            << QList<int>{Qt::Key_3, Qt::Key_0} << 2 << 0 << QStringList{"07", "30", "05", "00", "00", "00"};
        QTest::newRow("full edit at its end: the rejected digit moves on")
            << true << true << QStringList{"12", "00", "00", "00", "00", "00"} << 0 << 2 << QList<int>{Qt::Key_3}
            << 1 << 0 << QStringList{"12", "00", "00", "00", "00", "00"};
        QTest::newRow("left at caret 0: previous, before its last digit")
            << true << true << zeros << 1 << 0 << QList<int>{Qt::Key_Left} << 0 << 1 << zeros;
        QTest::newRow("up at caret 0 from stop to start")
            << true << true << zeros << 3 << 0 << QList<int>{Qt::Key_Up} << 2 << 1 << zeros;
        QTest::newRow("left from stop hours with start disabled stays")
            << false << true << zeros << 3 << 0 << QList<int>{Qt::Key_Left} << 3 << 0 << zeros;
        QTest::newRow("right at caret 1: next") << true << true << zeros << 0 << 1 << QList<int>{Qt::Key_Right}
                                                << 1 << 0 << zeros;
        QTest::newRow("down at caret 1: next") << true << true << zeros << 4 << 1 << QList<int>{Qt::Key_Down}
                                               << 5 << 0 << zeros;
        QTest::newRow("right at caret 0 moves the caret only")
            << true << true << zeros << 0 << 0 << QList<int>{Qt::Key_Right} << 0 << 1 << zeros;
        QTest::newRow("backspace at caret 1 stays")
            << true << true << QStringList{"12", "00", "00", "00", "00", "00"} << 0 << 1
            << QList<int>{Qt::Key_Backspace} << 0 << 0 << QStringList{"2", "00", "00", "00", "00", "00"};
        QTest::newRow("a letter is refused but moves on from caret 1")
            << true << true << QStringList{"12", "00", "00", "00", "00", "00"} << 0 << 1 << QList<int>{Qt::Key_A}
            << 1 << 0 << QStringList{"12", "00", "00", "00", "00", "00"};
        QTest::newRow("last edit has no next") << true << true << zeros << 5 << 1 << QList<int>{Qt::Key_Right}
                                               << 5 << 1 << zeros;
    }
    // clang-format on
    void keyboardMovesThroughTheTimeEdits()
    {
        QFETCH(bool, startEnabled);
        QFETCH(bool, stopEnabled);
        QFETCH(QStringList, texts);
        QFETCH(int, edit);
        QFETCH(int, caret);
        QFETCH(QList<int>, keys);
        QFETCH(int, expectedEdit);
        QFETCH(int, expectedCaret);
        QFETCH(QStringList, expectedTexts);

        TSettings settings;
        settings.TCCtrl = timecodes(startEnabled, stopEnabled, texts);
        TfrmTCControl dialog(settings);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const QList<QLineEdit *> edits = editsOf(dialog);
        // An empty minutes field is what the operator may leave; the loaded text is "".
        for (int i = 0; i < edits.size(); ++i)
            edits[i]->setText(texts[i]);
        edits[edit]->setFocus();
        edits[edit]->setCursorPosition(caret);

        for (int key : keys)
            type(key);

        QCOMPARE(QApplication::focusWidget(), edits[expectedEdit]);
        QCOMPARE(edits[expectedEdit]->cursorPosition(), expectedCaret);
        QStringList shown;
        for (QLineEdit *e : edits)
            shown << e->text();
        QCOMPARE(shown, expectedTexts);
    }

    // clang-format off
    void showingFocusesTheFirstEnabledTime_data()
    {
        QTest::addColumn<bool>("startEnabled");
        QTest::addColumn<bool>("stopEnabled");
        QTest::addColumn<QString>("focused");
        QTest::newRow("start") << true << true << "editTCStartHr";
        QTest::newRow("stop only") << false << true << "editTCStopHr";
        QTest::newRow("neither") << false << false << "btnOK";
    }
    // clang-format on
    void showingFocusesTheFirstEnabledTime()
    {
        QFETCH(bool, startEnabled);
        QFETCH(bool, stopEnabled);
        QFETCH(QString, focused);
        TSettings settings;
        settings.TCCtrl = timecodes(startEnabled, stopEnabled, {"23", "59", "58", "01", "02", "03"});
        TfrmTCControl dialog(settings);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
            QVERIFY(!edit->hasSelectedText());
            QCOMPARE(edit->cursorPosition(), 0);
        }
        const QList<QLineEdit *> edits = editsOf(dialog);
        QCOMPARE(edits[0]->text(), "23");
        QCOMPARE(edits[5]->text(), "03");
        QCOMPARE(edits[1]->isEnabled(), startEnabled);
        QCOMPARE(edits[4]->isEnabled(), stopEnabled);
        QVERIFY(!dialog.findChild<QLineEdit *>("editTCStartFrame")->isEnabled());

        // Ticking a side enables it and puts the caret at the start of its hours.
        if (!startEnabled) {
            dialog.findChild<QCheckBox *>("chkEnabledStart")->click();
            QVERIFY(edits[1]->isEnabled());
            QCOMPARE(QApplication::focusWidget(), edits[0]);
            QCOMPARE(edits[0]->cursorPosition(), 0);
        }
    }

    void okStoresPaddedTimesAndAsksForReload()
    {
        TSettings settings;
        settings.TCCtrl = timecodes(false, true, {"00", "00", "00", "22", "00", "00"});
        TfrmTCControl dialog(settings);
        QSignalSpy reload(&dialog, &TfrmTCControl::reloadRequested);
        ScopedAnswerers answer({}, [](QDialog &shown) {
            shown.show();
            shown.findChild<QCheckBox *>("chkEnabledStart")->click();
            const QList<QLineEdit *> edits = editsOf(shown);
            edits[0]->setText("7");
            edits[1]->clear();
            edits[2]->setText("5");
            edits[5]->setText("99");
            QTest::mouseClick(shown.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
            return shown.result();
        });
        QVERIFY(dialog.Run());
        QCOMPARE(settings.TCCtrl.TCStart, "07:00:05:00");
        QCOMPARE(settings.TCCtrl.TCStop, "22:00:99:00");
        QVERIFY(settings.TCCtrl.EnabledStart);
        QVERIFY(settings.TCCtrl.EnabledStop);
        QCOMPARE(reload.count(), 1);
    }

    void cancelChangesNothing()
    {
        TSettings settings;
        settings.TCCtrl = timecodes(true, false, {"10", "11", "12", "00", "00", "00"});
        const TTimecodeControl before = settings.TCCtrl;
        TfrmTCControl dialog(settings);
        QSignalSpy reload(&dialog, &TfrmTCControl::reloadRequested);
        ScopedAnswerers answer({}, [](QDialog &shown) {
            shown.show();
            editsOf(shown)[0]->setText("05");
            shown.findChild<QCheckBox *>("chkEnabledStop")->click();
            QTest::mouseClick(shown.findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
            return shown.result();
        });
        QVERIFY(!dialog.Run());
        QCOMPARE(settings.TCCtrl, before);
        QCOMPARE(reload.count(), 0);
    }
};

QTEST_MAIN(TestFormTCControl)
#include "tst_formtccontrol.moc"

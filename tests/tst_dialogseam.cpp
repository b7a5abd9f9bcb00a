#include "ui/dialogs/MessageDialog.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace DialogSeam;

class TestDialogSeam : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void messageCaptionsFollowKindAndLanguage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::newRow("warning") << int(TMsgDlgType::Warning) << 0 << "Warning";
        QTest::newRow("error, Danish") << int(TMsgDlgType::Error) << 1 << "Fejl";
        QTest::newRow("information") << int(TMsgDlgType::Information) << 0 << "Information";
        QTest::newRow("confirmation, Danish") << int(TMsgDlgType::Confirmation) << 1 << "Bekræft";
        QTest::newRow("plain has none") << int(TMsgDlgType::Custom) << 0 << "";
    }
    // clang-format on
    void messageCaptionsFollowKindAndLanguage()
    {
        QFETCH(int, kind);
        QFETCH(int, language);
        QFETCH(QString, caption);

        TMessageRequest seen;
        ScopedAnswerers answer([&](const TMessageRequest &request) {
            seen = request;
            return int(mbNo);
        });
        QCOMPARE(ShowMessageDialog(nullptr, "Text", TMsgDlgType(kind), mbYes | mbNo, language), int(mbNo));
        QCOMPARE(seen.sCaption, caption);
        QCOMPARE(seen.sText, "Text");
        QCOMPARE(seen.sYes, language ? "Ja" : "Yes");
        QCOMPARE(seen.sNo, language ? "Nej" : "No");
    }

    void answerersNestAndComeBack()
    {
        ScopedAnswerers outer([](const TMessageRequest &) { return int(mbOK); });
        {
            ScopedAnswerers inner([](const TMessageRequest &) { return int(mbCancel); });
            QCOMPARE(ShowMessageDialog(nullptr, "x", TMsgDlgType::Information, mbOK | mbCancel, 0), int(mbCancel));
        }
        QCOMPARE(ShowMessageDialog(nullptr, "x", TMsgDlgType::Information, mbOK | mbCancel, 0), int(mbOK));
    }

    void dialogAnswererActsOnTheRealDialog()
    {
        ScopedAnswerers answer({}, [](QDialog &dialog) {
            dialog.setObjectName("answered");
            dialog.accept();
            return dialog.result();
        });
        QDialog dialog;
        QCOMPARE(execDialog(dialog), int(QDialog::Accepted));
        QCOMPARE(dialog.objectName(), "answered");
    }

    // Without answerers the real message box runs; its buttons carry the given words
    // and the pressed one comes back.
    void realMessageBoxReturnsThePressedButton()
    {
        // The box is looked at from the event loop of its own exec. Whatever it shows,
        // it is closed there and its captions are checked after it returned: a check
        // failing inside the callback would leave the box open and the test waiting.
        QStringList captions;
        QString sDefault;
        bool seen = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            seen = true;
            if (box->defaultButton())
                sDefault = box->defaultButton()->text();
            QAbstractButton *yes = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                captions << button->text();
                if (button->text() == "Ja")
                    yes = button;
            }
            if (yes)
                yes->click();
            else
                box->done(-1);
        });
        poll.start(10);
        const int answer = ShowMessageDialog(nullptr, "Spørgsmål", TMsgDlgType::Confirmation, mbYes | mbNo, 1, mbNo);
        QVERIFY(seen);
        captions.sort();
        QCOMPARE(captions, (QStringList{"Ja", "Nej"}));
        QCOMPARE(answer, int(mbYes));
        // Enter answers No, as the caller asked.
        QCOMPARE(sDefault, "Nej");
    }
};

QTEST_MAIN(TestDialogSeam)
#include "tst_dialogseam.moc"

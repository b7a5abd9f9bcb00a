#include "ui/dialogs/MessageDialog.h"
#include "ui/platform/Mnemonics.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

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
            // The captions carry the letters Alt reaches them by.
            if (box->defaultButton())
                sDefault = Mnemonics::plain(box->defaultButton()->text());
            QAbstractButton *yes = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                captions << Mnemonics::plain(button->text());
                if (captions.last() == "Ja")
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

    // A dialog opens on its first field, whatever had the focus there the last time,
    // and each field is named by its own label, not by the group around it.
    void dialogOpensOnItsFirstNamedField()
    {
        QDialog dialog;
        auto *keep = new QCheckBox("Keep settings", &dialog);
        auto *group = new QGroupBox("Connection", &dialog);
        auto *grid = new QGridLayout(group);
        auto *hostLabel = new QLabel("Host &name.:", group);
        auto *host = new QLineEdit(group);
        grid->addWidget(hostLabel, 0, 0);
        grid->addWidget(host, 0, 1);
        auto *port = new QSpinBox(group);
        grid->addWidget(new QLabel("Port.:", group), 1, 0);
        grid->addWidget(port, 1, 1);
        auto *form = new QFormLayout;
        auto *user = new QLineEdit(&dialog);
        form->addRow("User:", user);
        auto *hidden = new QLineEdit(&dialog);
        hidden->hide();
        auto *ok = new QPushButton("OK", &dialog);
        auto *page = new QVBoxLayout(&dialog);
        page->addWidget(hidden);
        page->addWidget(keep);
        page->addWidget(group);
        page->addLayout(form);
        page->addWidget(ok);
        ok->setFocus();

        QWidget *focused = nullptr;
        ScopedAnswerers answer({}, [&](QDialog &shown) {
            focused = shown.focusWidget();
            return int(QDialog::Rejected);
        });
        execDialog(dialog);
        QCOMPARE(focused, host);
        QCOMPARE(host->accessibleName(), "Host name");
        QCOMPARE(port->accessibleName(), "Port");
        QCOMPARE(user->accessibleName(), "User");

        // A name given by the dialog stays; a dialog without fields keeps its focus.
        port->setAccessibleName("Telnet port");
        host->setEnabled(false);
        execDialog(dialog);
        // A spin box hands the focus to its own edit box.
        QVERIFY(focused == port || port->isAncestorOf(focused));
        QCOMPARE(port->accessibleName(), "Telnet port");
        // Shown again after a change of language, a field named after its label takes the
        // label's new text; one named otherwise keeps its name.
        hostLabel->setText("Værts&navn.:");
        execDialog(dialog);
        QCOMPARE(host->accessibleName(), "Værtsnavn");
        QCOMPARE(port->accessibleName(), "Telnet port");
        QDialog buttonsOnly;
        auto *alone = new QPushButton("Close", &buttonsOnly);
        alone->setFocus();
        execDialog(buttonsOnly);
        QCOMPARE(focused, alone);
    }

    // The widget that opened a dialog has the focus again when it closes.
    void focusGoesBackToTheOpener()
    {
        QWidget window;
        auto *opener = new QLineEdit(&window);
        auto *other = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(opener);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        opener->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), opener);

        QDialog dialog(&window);
        auto *field = new QLineEdit(&dialog);
        new QVBoxLayout(&dialog);
        dialog.layout()->addWidget(field);
        ScopedAnswerers answer({}, [&](QDialog &shown) {
            shown.show();
            if (QTest::qWaitForWindowActive(&shown))
                field->setFocus();
            // The operator left the window on another field meanwhile.
            other->setFocus();
            shown.reject();
            return int(QDialog::Rejected);
        });
        execDialog(dialog);
        QTRY_COMPARE(QApplication::focusWidget(), opener);
    }
};

QTEST_MAIN(TestDialogSeam)
#include "tst_dialogseam.moc"

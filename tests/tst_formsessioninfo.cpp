// The session information dialog in both modes, with the cleaning rule.

#include "settings/SettingsFile.h"
#include "text/SessionTextCleaning.h"
#include "ui/dialogs/FormSessionInfo.h"
#include "ui/platform/DialogSeam.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace DialogSeam;

namespace {

// Column 1 of the session information grid: title, number, operator, format in
// rows 1 to 4, notes in row 7.
QStringList gridColumn(const QString &title, const QString &notes)
{
    return {"", title, "N-12", "Ann", "5.1", "x", "y", notes};
}

// Shows the dialog, runs what the operator does, then presses a button.
DialogAnswerer operatorDoes(std::function<void(QDialog &)> work, const char *button)
{
    return [work, button](QDialog &dialog) {
        dialog.show();
        work(dialog);
        QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
        return dialog.result();
    };
}

} // namespace

class TestFormSessionInfo : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void cleaningRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<bool>("clean");
        QTest::newRow("quoted word") << "\"Live\" at five" << "Live at five" << false;
        QTest::newRow("only quotes") << "\"\"" << "" << false;
        QTest::newRow("spaces kept") << "  News  " << "  News  " << true;
        QTest::newRow("single quote is fine") << "Rock 'n' roll" << "Rock 'n' roll" << true;
    }
    // clang-format on
    void cleaningRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QFETCH(bool, clean);
        QCOMPARE(VerifyStringField(text), clean);
        QCOMPARE(text, cleaned);
    }

    void editModeCleansOnceAndStores()
    {
        TSettings settings;
        TfrmSessionInfo dialog(settings);
        QStringList messages;
        ScopedAnswerers answer(
            [&](const TMessageRequest &request) {
                messages << request.sText;
                return int(mbOK);
            },
            operatorDoes(
                [](QDialog &shown) {
                    QCOMPARE(shown.windowTitle(), "Edit Session Information.");
                    QCOMPARE(shown.findChild<QLineEdit *>("editShowTitle")->text(), "\"Morning\" show");
                    QCOMPARE(shown.findChild<QLineEdit *>("editNotes")->text(), "say \"hi\"");
                },
                "btnOK"));
        TSessionInfo session;
        session.sReportID = "ID";
        QVERIFY(dialog.RunEditMode(gridColumn("\"Morning\" show", "say \"hi\""), session));
        QCOMPARE(session.sShowTitle, "Morning show");
        QCOMPARE(session.sShowNumber, "N-12");
        QCOMPARE(session.sOperatorName, "Ann");
        QCOMPARE(session.sFormat, "5.1");
        QCOMPARE(session.sNotes, "say hi");
        QCOMPARE(session.sReportID, "ID");
        QCOMPARE(messages, QStringList{"The character \" can not be used and has been removed."});
        QCOMPARE(dialog.Tag(), 0);
    }

    void cancelledEditKeepsSessionAndTexts()
    {
        TSettings settings;
        settings.iLNG = 1;
        TfrmSessionInfo dialog(settings);
        int iMessages = 0;
        ScopedAnswerers answer(
            [&](const TMessageRequest &) {
                ++iMessages;
                return int(mbOK);
            },
            operatorDoes([](QDialog &shown) { shown.findChild<QLineEdit *>("editFormat")->setText("Stereo \"2.0\""); },
                         "btnCancel"));
        TSessionInfo session;
        session.sShowTitle = "Stored";
        const TSessionInfo before = session;
        QVERIFY(!dialog.RunEditMode(gridColumn("Stored", ""), session));
        QCOMPARE(session, before);

        QCOMPARE(iMessages, 0);

        // The next start shows what the cancelled edit left.
        QString sFormat;
        ScopedAnswerers start(
            {}, operatorDoes([&](QDialog &shown) { sFormat = shown.findChild<QLineEdit *>("editFormat")->text(); },
                             "btnCancel"));
        QVERIFY(!dialog.RunStartMode());
        QCOMPARE(sFormat, "Stereo \"2.0\"");
        QCOMPARE(dialog.Tag(), 0);
    }

    void startModeKeepsEditsUntilTheCallerTakesThem()
    {
        TSettings settings;
        settings.iLNG = 1;
        TfrmSessionInfo dialog(settings);
        QStringList messages;
        QString sCaption, sLabel;
        ScopedAnswerers answer(
            [&](const TMessageRequest &request) {
                messages << request.sText;
                return int(mbOK);
            },
            operatorDoes(
                [&](QDialog &shown) {
                    sCaption = shown.windowTitle();
                    sLabel = shown.findChild<QLabel *>("lblOperatorName")->text();
                    shown.findChild<QLineEdit *>("editShowTitle")->setText("\"Quiz\"");
                    shown.findChild<QLineEdit *>("editNotes")->setText("  as is  ");
                },
                "btnOK"));
        QVERIFY(dialog.RunStartMode());
        QCOMPARE(dialog.Tag(), 1);
        QCOMPARE(sCaption, "Start ny session...");
        QCOMPARE(sLabel, "Operatørnavn.:");
        QVERIFY(messages.isEmpty());
        QCOMPARE(dialog.findChild<QLineEdit *>("editShowTitle")->text(), "\"Quiz\"");

        TSessionInfo session;
        dialog.TakeSessionTexts(session);
        QCOMPARE(session.sShowTitle, "Quiz");
        QCOMPARE(session.sNotes, "  as is  ");
        QCOMPARE(dialog.findChild<QLineEdit *>("editShowTitle")->text(), "Quiz");
        QCOMPARE(messages, QStringList{"Symbolet \" kan ikke anvendes og er blevet fjernet."});
    }
};

QTEST_MAIN(TestFormSessionInfo)
#include "tst_formsessioninfo.moc"

// The database management dialog against real database files in a temporary folder;
// file choosers and messages are answered through the dialog seam.

#include "access/CurrentStore.h"
#include "settings/SettingsFile.h"
#include "store/dbSQLite.h"
#include "ui/dialogs/FormDBSelect.h"
#include "ui/platform/DialogSeam.h"
#include "ui/platform/Mnemonics.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace DialogSeam;

namespace {

// Answers messages from a script of buttons, in order, and records their texts.
struct MessageScript
{
    // Button codes are handed out front first, one per message. Once the list runs dry, every
    // further message is answered with mbOK, so a script only needs the answers that matter.
    QList<int> answers;
    // Every message text in the order shown, including those answered by the mbOK default, so a
    // test can count the questions as well as read them.
    QStringList texts;
    MessageAnswerer answerer()
    {
        // The lambda captures this, so the script must outlive the ScopedAnswerers that holds the
        // answerer; each test keeps both as locals, with the script declared first.
        return [this](const TMessageRequest &request) {
            texts << request.sText;
            return answers.isEmpty() ? int(mbOK) : answers.takeFirst();
        };
    }
};

// The same path is returned for every file request, whatever it asks. An empty QString is what
// cancelledChoosersShowNothing passes to act as a cancelled chooser.
FileAnswerer chooses(const QString &sFile)
{
    return [sFile](const TFileRequest &) { return sFile; };
}

void writeFile(const QString &sFile, const QByteArray &content)
{
    QFile file(sFile);
    // QVERIFY inside a void helper returns only from the helper on failure; the calling test goes
    // on with the failure already recorded.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray contentOf(const QString &sFile)
{
    QFile file(sFile);
    // A file that cannot be opened gives an empty array, so a missing file and an empty one
    // compare alike.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QTreeWidgetItem *nodeOf(QTreeWidget &tree, const QString &sFile)
{
    // findItems looks in column 0 at every depth for the exact text. value(0) gives nullptr when
    // nothing matches, which tests use to assert that a node is gone, and gives the first match
    // when there are several.
    const QList<QTreeWidgetItem *> found = tree.findItems(sFile, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

// The right-button press that picks the node a popup command works on.
void pressOn(QTreeWidget &tree, QTreeWidgetItem *node)
{
    // visualItemRect only has a real position once the tree is on screen, so the tests that use
    // this show the dialog and wait for it to be exposed first.
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(node).center());
}

} // namespace

// Each test function, and each of its data rows, starts from a fresh SQLite file current.DB3 in
// the temporary folder. That file is open in m_current and listed as the only local database, and
// each test builds the dialog against these members.
class TestFormDBSelect : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The dialog is handed this object and its changes land in it. This is how the tests read back
    // the list, the file name in use and the last folder.
    TSettings m_settings;
    // Makes and checks files beside the dialog, as the operator's other programs would.
    TdbSQLite m_database;
    // The open store shared with the dialog. Tests check through location() and
    // store().Connected() whether the dialog switched it, kept it or closed it.
    CurrentStore m_current;
    QString m_sCurrent;

    // The name may include a subfolder that does not exist, as failedCreationShowsAndLogsItsCause
    // relies on.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Settings go back to their defaults, so a language or list set by the previous test does
        // not leak into this one.
        m_settings = TSettings{};
        m_sCurrent = path("current.DB3");
        // The QCOMPARE on the next line expects Created, so any leftover file of that name is
        // removed before creating it.
        QFile::remove(m_sCurrent);
        QCOMPARE(m_database.CreateSQLiteDB(m_sCurrent), TCreateDBResult::Created);
        QVERIFY(m_current.openFile(m_sCurrent));
        m_settings.sDatabaseFileName = m_sCurrent;
        m_settings.slLocalDB = {m_sCurrent};
    }
    void cleanup()
    {
        // Both handles on the database files are closed before the files are deleted. Only plain
        // files are removed; a test that makes folders removes them itself, as
        // failedReplacementLosesNothing does.
        m_database.close();
        m_current.clear();
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(path(name));
    }

    // clang-format off
    void listStaysSortedWithoutDuplicates_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QStringList>("expected");
        // AddToLocalDBList keeps the list ordered without regard to letter case. A byte-wise order
        // would put "/C.DB3" before "/b.DB3", while this row expects a, b, C.
        QTest::newRow("letter case ignored") << QStringList{"/a.DB3", "/C.DB3"} << "/b.DB3"
                                             << QStringList{"/a.DB3", "/b.DB3", "/C.DB3"};
        QTest::newRow("duplicate ignored") << QStringList{"/a.DB3", "/b.DB3"} << "/b.DB3"
                                           << QStringList{"/a.DB3", "/b.DB3"};
        // The new entry may go in front of every existing one, and into an empty list.
        QTest::newRow("first") << QStringList{"/m.DB3"} << "/B.DB3" << QStringList{"/B.DB3", "/m.DB3"};
        QTest::newRow("empty list") << QStringList{} << "/x.DB3" << QStringList{"/x.DB3"};
    }
    // clang-format on
    void listStaysSortedWithoutDuplicates()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, added);
        QFETCH(QStringList, expected);
        // Static, so no dialog is needed; it changes the list in place.
        TfrmDBSelect::AddToLocalDBList(list, added);
        QCOMPARE(list, expected);
    }

    void createsAndSelectsANewDatabase()
    {
        TfrmDBSelect dialog(m_settings, m_current);
        QSignalSpy selected(&dialog, &TfrmDBSelect::databaseSelected);
        // The single Yes answers the question whether to use the new database.
        MessageScript script{{mbYes}, {}};
        // Given without an extension: the dialog appends ".DB3". Because "aaa new" sorts ahead of
        // "current.DB3", the expected list below has the new file first.
        const QString sNew = path("aaa new");
        QStringList startFolders;
        // The second argument, an answerer for dialogs, is left empty. The file answerer records
        // the folder each chooser would start in before returning the chosen name.
        ScopedAnswerers answer(script.answerer(), {}, [&](const TFileRequest &request) {
            startFolders << request.sDirectory;
            return sNew;
        });
        dialog.popNewLocalDBClick();

        const QString sCreated = sNew + ".DB3";
        QVERIFY(m_database.VerifySQLiteDB(sCreated));
        QCOMPARE(m_settings.slLocalDB, (QStringList{sCreated, m_sCurrent}));
        QCOMPARE(m_settings.sDatabaseFileName, sCreated);
        // One message says what was made and asks whether to use it; the status bar's
        // database panel shows the choice.
        QCOMPARE(script.texts, QStringList{QStringLiteral("The new database \"%1\" was created succesfully.\r\r"
                                                          "Would you like to use the new database \"%1\" for logging?")
                                               .arg(sCreated)});
        // The chooser starts beside the database in use, never in the working folder,
        // and the folder chosen in is kept for the next one.
        QCOMPARE(startFolders, QStringList{QFileInfo(m_sCurrent).absolutePath()});
        QCOMPARE(m_settings.sLastFolderDatabase, QFileInfo(sNew).absolutePath());
        QCOMPARE(selected.count(), 1);
        // databaseSelected carries two strings: the full path of the new file, and a second value
        // whose end is the file name.
        QCOMPARE(selected[0][0].toString(), sCreated);
        QVERIFY(selected[0][1].toString().endsWith("aaa new.DB3"));
        // Choosing the new database also accepts the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void notChoosingTheNewDatabaseKeepsTheCurrentConnection()
    {
        TfrmDBSelect dialog(m_settings, m_current);
        QSignalSpy selected(&dialog, &TfrmDBSelect::databaseSelected);
        // No to using it: the file is still made and listed, but the connection and the name in
        // use stay on current.DB3.
        MessageScript script{{mbNo}, {}};
        ScopedAnswerers answer(script.answerer(), {}, chooses(path("other.DB3")));
        dialog.popNewLocalDBClick();
        QCOMPARE(m_settings.sDatabaseFileName, m_sCurrent);
        QCOMPARE(m_current.location().sFile, m_sCurrent);
        QVERIFY(m_current.store().Connected());
        QCOMPARE(m_settings.slLocalDB.size(), 2);
        QCOMPARE(selected.count(), 0);
        // The new file shows in the tree.
        QVERIFY(nodeOf(*dialog.findChild<QTreeWidget *>("treeDB"), path("other.DB3")));
    }

    // clang-format off
    void existingFileIsReplacedOnlyWhenConfirmed_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(mbNo);
        QTest::newRow("yes") << int(mbYes);
    }
    // clang-format on
    void existingFileIsReplacedOnlyWhenConfirmed()
    {
        QFETCH(int, answer);
        const QString sFile = path("precious.DB3");
        writeFile(sFile, "the operator's work");
        TfrmDBSelect dialog(m_settings, m_current);
        // The first answer goes to the question whether to replace the existing file. The trailing
        // No is only reached on the Yes row, where it declines to use the new database.
        MessageScript script{{answer, mbNo}, {}};
        ScopedAnswerers seam(script.answerer(), {}, chooses(sFile));
        dialog.popNewLocalDBClick();

        QVERIFY(script.texts.value(0).contains("already exists"));
        if (answer == mbNo) {
            // After No, the replace question is the only message: the file keeps its bytes and the
            // list is untouched.
            QCOMPARE(script.texts.size(), 1);
            QCOMPARE(contentOf(sFile), "the operator's work");
            QCOMPARE(m_settings.slLocalDB, QStringList{m_sCurrent});
        } else {
            QVERIFY(m_database.VerifySQLiteDB(sFile));
            QVERIFY(m_settings.slLocalDB.contains(sFile));
            // Only current.DB3 and precious.DB3 remain, so replacing left no extra file of its own
            // beside them.
            QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
        }
    }

    // A name that cannot be replaced (a folder) leaves it as it was.
    void failedReplacementLosesNothing()
    {
        const QString sFolder = path("folder.DB3");
        // mkpath creates both levels, so the folder is not empty.
        QVERIFY(QDir().mkpath(sFolder + "/inside"));
        TfrmDBSelect dialog(m_settings, m_current);
        // Yes to replacing, then OK to each of the two failure messages that follow.
        MessageScript script{{mbYes, mbOK, mbOK}, {}};
        ScopedAnswerers seam(script.answerer(), {}, chooses(sFolder));
        dialog.popNewLocalDBClick();
        QCOMPARE(script.texts.size(), 3);
        QVERIFY(script.texts[1].startsWith("Exception raised with message \""));
        QCOMPARE(script.texts[2], QStringLiteral("Could not create the database \"%1\".").arg(sFolder));
        QVERIFY(QDir(sFolder + "/inside").exists());
        // No file was left behind, and the connection still points at current.DB3.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"current.DB3"});
        QCOMPARE(m_current.location().sFile, m_sCurrent);
        // cleanup removes files only, so the folder is removed here.
        QDir(sFolder).removeRecursively();
    }

    // The failure's own text is shown before the could-not-create row, and logged.
    void failedCreationShowsAndLogsItsCause()
    {
        // Language 1 makes the fixed sentence of the first message Danish, while the cause inside
        // it is expected exactly as QFile reports it.
        m_settings.iLNG = 1;
        // The parent folder does not exist, so the file cannot be created.
        const QString sFile = path("no such folder/new.DB3");
        TfrmDBSelect dialog(m_settings, m_current);
        QSignalSpy logged(&dialog, &TfrmDBSelect::logMessage);
        MessageScript script{{mbOK, mbOK}, {}};
        ScopedAnswerers seam(script.answerer(), {}, chooses(sFile));
        dialog.popNewLocalDBClick();

        // The probe repeats the same failed open to obtain the text the dialog should have shown.
        // This relies on QFile giving the same text for the same failure.
        QFile probe(sFile);
        QVERIFY(!probe.open(QIODevice::WriteOnly));
        const QString sCause = probe.errorString();
        QVERIFY(!sCause.isEmpty());
        QCOMPARE(script.texts.size(), 2);
        QCOMPARE(script.texts[0], QStringLiteral("Exception raised with message \"%1\".\r\r"
                                                 "Kontakt venligst Orvane Ltd. problemet fortsætter.")
                                      .arg(sCause));
        QVERIFY(script.texts[1].contains(sFile));
        // logMessage carries the level first and the line second. One Error line must name both
        // the file and the cause.
        QCOMPARE(logged.count(), 1);
        const QString sLine = logged[0][1].toString();
        QVERIFY(sLine.contains(sFile));
        QVERIFY(sLine.contains(sCause));
        QCOMPARE(logged[0][0].value<LogLevel>(), LogLevel::Error);
        QCOMPARE(m_settings.slLocalDB, QStringList{m_sCurrent});
        QCOMPARE(m_current.location().sFile, m_sCurrent);
    }

    // clang-format off
    void addingExistingDatabases_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::newRow("database") << true;
        QTest::newRow("not a database") << false;
    }
    // clang-format on
    void addingExistingDatabases()
    {
        // On the valid row, the dialog asks whether to use the added database and gets No. On the
        // other row, it says it could not open the file. In neither case does the connection move.
        QFETCH(bool, valid);
        const QString sFile = path("Added.DB3");
        if (valid) {
            QCOMPARE(m_database.CreateSQLiteDB(sFile), TCreateDBResult::Created);
        } else {
            writeFile(sFile, "text");
        }
        TfrmDBSelect dialog(m_settings, m_current);
        MessageScript script{{mbNo}, {}};
        ScopedAnswerers seam(script.answerer(), {}, chooses(sFile));
        dialog.popOpenLocalDBClick();
        // "Added.DB3" sorts before "current.DB3" once case is ignored, so the new entry comes
        // first.
        QCOMPARE(m_settings.slLocalDB, valid ? (QStringList{sFile, m_sCurrent}) : (QStringList{m_sCurrent}));
        QCOMPARE(script.texts.value(0).startsWith(valid ? "Would you like" : "Could not open"), true);
        QCOMPARE(m_current.location().sFile, m_sCurrent);
        QVERIFY(m_current.store().Connected());
        QCOMPARE(m_settings.sDatabaseFileName, m_sCurrent);
    }

    void cancelledChoosersShowNothing()
    {
        TfrmDBSelect dialog(m_settings, m_current);
        // The default script has no answers, so any message would get mbOK and be recorded.
        MessageScript script;
        // An empty name, as a cancelled chooser gives, serves both the New and the Open command.
        ScopedAnswerers seam(script.answerer(), {}, chooses(QString()));
        dialog.popNewLocalDBClick();
        dialog.popOpenLocalDBClick();
        QVERIFY(script.texts.isEmpty());
        QCOMPARE(m_settings.slLocalDB, QStringList{m_sCurrent});
    }

    // clang-format off
    void doubleClickChoosesOnlyUsableDatabases_data()
    {
        // The content column picks the case: "" leaves b.DB3 absent, "junk" writes a file that is
        // no database, and "db" creates a real one.
        QTest::addColumn<QString>("content"); // empty: the file is missing
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "" << "The selected database file does not exist.\r\rPlease select another one.";
        QTest::newRow("not a database")
            << "junk" << "The selected database does not appear to contain any valid data.\r\rPlease select another one.";
        QTest::newRow("database") << "db" << "A new database was selected.";
    }
    // clang-format on
    void doubleClickChoosesOnlyUsableDatabases()
    {
        QFETCH(QString, content);
        QFETCH(QString, message);
        const QString sFile = path("b.DB3");
        if (content == "junk")
            writeFile(sFile, "junk");
        if (content == "db") {
            QCOMPARE(m_database.CreateSQLiteDB(sFile), TCreateDBResult::Created);
        }
        // Appended after current.DB3 without sorting; the dialog builds its tree from this list.
        m_settings.slLocalDB.append(sFile);
        TfrmDBSelect dialog(m_settings, m_current);
        QSignalSpy selected(&dialog, &TfrmDBSelect::databaseSelected);
        MessageScript script;
        ScopedAnswerers seam(script.answerer());
        auto *tree = dialog.findChild<QTreeWidget *>("treeDB");
        dialog.treeDBDblClick(tree->topLevelItem(0)); // the root does nothing
        dialog.treeDBDblClick(nodeOf(*tree, sFile));
        // Exactly one message per row: the root double-click showed none, and the chosen file gets
        // one of the three texts.
        QCOMPARE(script.texts, QStringList{message});
        const bool bChosen = content == "db";
        QCOMPARE(selected.count(), bChosen ? 1 : 0);
        // Only a usable database moves both the name in settings and the open store.
        QCOMPARE(m_settings.sDatabaseFileName, bChosen ? sFile : m_sCurrent);
        QCOMPARE(m_current.location().sFile, bChosen ? sFile : m_sCurrent);
    }

    // clang-format off
    void removing_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("deleted");
        // Across the rows, the first Yes takes the entry off the list. A No to the second or third
        // question keeps the file on disk; only three Yes answers delete it.
        QTest::newRow("other, kept on disk") << false << QList<int>{mbYes, mbNo} << false;
        QTest::newRow("other, second question no") << false << QList<int>{mbYes, mbYes, mbNo} << false;
        QTest::newRow("current, deleted") << true << QList<int>{mbYes, mbYes, mbYes} << true;
    }
    // clang-format on
    void removing()
    {
        QFETCH(bool, current);
        QFETCH(QList<int>, answers);
        QFETCH(bool, deleted);
        const QString sOther = path("other.DB3");
        QCOMPARE(m_database.CreateSQLiteDB(sOther), TCreateDBResult::Created);
        m_settings.slLocalDB.append(sOther);
        const QString sRemoved = current ? m_sCurrent : sOther;

        TfrmDBSelect dialog(m_settings, m_current);
        // Shown and exposed because pressOn clicks inside the item's on-screen rectangle.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // databaseClosed is expected only when the database in use is the one removed.
        QSignalSpy closed(&dialog, &TfrmDBSelect::databaseClosed);
        MessageScript script{answers, {}};
        ScopedAnswerers seam(script.answerer());
        auto *tree = dialog.findChild<QTreeWidget *>("treeDB");
        pressOn(*tree, nodeOf(*tree, sRemoved));
        dialog.popRemoveDBClick();

        QVERIFY(!m_settings.slLocalDB.contains(sRemoved));
        QVERIFY(!nodeOf(*tree, sRemoved));
        QCOMPARE(QFile::exists(sRemoved), !deleted);
        QCOMPARE(closed.count(), current ? 1 : 0);
        // Removing the database in use clears the name in settings and disconnects the store;
        // removing another database leaves both.
        QCOMPARE(m_settings.sDatabaseFileName, current ? QString() : m_sCurrent);
        QCOMPARE(m_current.store().Connected(), !current);
        // Every scripted answer was consumed by one question, and no more questions were asked.
        QCOMPARE(script.texts.size(), answers.size());
    }

    // The buttons beside the list and its popup menu offer the same commands; Remove
    // only for a database, and the database in use is marked and selected.
    // clang-format off
    void commandsFollowTheNode_data()
    {
        // An empty node stands for the group root, topLevelItem(0).
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("remove");
        QTest::newRow("database in use") << "current.DB3" << true;
        QTest::newRow("other database")  << "other.DB3"   << true;
        QTest::newRow("group")           << QString()     << false;
    }
    // clang-format on
    void commandsFollowTheNode()
    {
        QFETCH(QString, node);
        QFETCH(bool, remove);
        const QString sOther = path("other.DB3");
        QCOMPARE(m_database.CreateSQLiteDB(sOther), TCreateDBResult::Created);
        m_settings.slLocalDB.append(sOther);
        TfrmDBSelect dialog(m_settings, m_current);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *tree = dialog.findChild<QTreeWidget *>("treeDB");
        // On opening, the node of the database in use is the current item and drawn bold, while
        // the other database is not.
        QCOMPARE(tree->currentItem(), nodeOf(*tree, m_sCurrent));
        QVERIFY(nodeOf(*tree, m_sCurrent)->font(0).bold());
        QVERIFY(!nodeOf(*tree, sOther)->font(0).bold());

        QTreeWidgetItem *item = node.isEmpty() ? tree->topLevelItem(0) : nodeOf(*tree, path(node));
        // setCurrentItem moves the selection without a press, as the keyboard would.
        tree->setCurrentItem(item);
        QCOMPARE(dialog.findChild<QPushButton *>("btnRemoveDB")->isEnabled(), remove);
        QVERIFY(dialog.findChild<QPushButton *>("btnNewDB")->isEnabled());
        QVERIFY(dialog.findChild<QPushButton *>("btnOpenDB")->isEnabled());
        auto *menu = dialog.findChild<QMenu *>("popDB");
        // Emitting the signal directly opens the menu at the node's position without any mouse
        // press.
        emit tree->customContextMenuRequested(tree->visualItemRect(item).center());
        QVERIFY(menu->isVisible());
        QCOMPARE(dialog.findChild<QAction *>("popRemoveDB")->isEnabled(), remove);
        // The menu opened without blocking, so it stays up until it is hidden here, before the
        // button is clicked.
        menu->hide();

        // The button removes what the keyboard selected.
        MessageScript script{{mbYes, mbNo}, {}};
        // Yes to removing and No to the second question, as in the "kept on disk" removing row.
        ScopedAnswerers seam(script.answerer());
        QTest::mouseClick(dialog.findChild<QPushButton *>("btnRemoveDB"), Qt::LeftButton);
        // On the group root the button is disabled, so nothing is removed and no question is
        // asked.
        QCOMPARE(m_settings.slLocalDB.size(), remove ? 1 : 2);
        QCOMPARE(script.texts.size(), remove ? 2 : 0);
    }

    // The server set up in its editor joins the tree beside the local files, with its
    // password in the settings; a double-click asks for its sessions, Remove takes it
    // out again.
    void serverJoinsTheTree()
    {
        TfrmDBSelect dialog(m_settings, m_current);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *popServerDB = dialog.findChild<QAction *>("popServerDB");
        QVERIFY(popServerDB->isVisible() && popServerDB->isEnabled());
        auto *tree = dialog.findChild<QTreeWidget *>("treeDB");
        // Before a server is set up, only the local group root exists.
        QCOMPARE(tree->topLevelItemCount(), 1);

        MessageScript script{{mbYes}, {}};
        // The dialog answerer fills the server editor through its fields' object names, presses OK
        // and returns the editor's result.
        ScopedAnswerers seam(script.answerer(), [](QDialog &editor) {
            editor.findChild<QLineEdit *>("editHost")->setText("db.example");
            editor.findChild<QLineEdit *>("editDatabase")->setText("loudness archive");
            editor.findChild<QLineEdit *>("editUser")->setText("logger");
            editor.findChild<QLineEdit *>("editPassword")->setText("alpha");
            auto *modes = editor.findChild<QComboBox *>("cbSslMode");
            modes->setCurrentIndex(modes->findData("require"));
            QTest::mouseClick(editor.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
            return editor.result();
        });
        popServerDB->trigger();
        // Port 5432 was never typed, so it comes from the editor itself. The space in the database
        // name is written as %20, and the password is kept apart from the URL.
        const QString url = "postgresql://logger@db.example:5432/loudness%20archive?sslmode=require";
        QCOMPARE(m_settings.sDatabaseServer, url);
        QCOMPARE(m_settings.sDatabaseServerPassword, "alpha");
        QCOMPARE(tree->topLevelItemCount(), 2);
        // The node shows the URL without scheme or query, with the space decoded; the full URL is
        // its tooltip, and the node hangs under a second root.
        QTreeWidgetItem *node = nodeOf(*tree, "logger@db.example:5432/loudness archive");
        QVERIFY(node);
        QCOMPARE(node->toolTip(0), url);
        QCOMPARE(node->parent(), tree->topLevelItem(1));
        // The local files are as they were.
        QVERIFY(nodeOf(*tree, m_sCurrent));

        QSignalSpy chosen(&dialog, &TfrmDBSelect::serverChosen);
        dialog.treeDBDblClick(node);
        QCOMPARE(chosen.count(), 1);
        // serverChosen carries a TDatabaseServer with the password and SSL mode filled in, not
        // just the URL.
        const auto server = chosen.first().first().value<TDatabaseServer>();
        QCOMPARE(server.sDatabase, "loudness archive");
        QCOMPARE(server.sPassword, "alpha");
        QCOMPARE(server.sSslMode, "require");

        // The single scripted Yes confirms removing the server, and that question quotes its URL.
        // Both server settings are cleared, and the local database in use is untouched.
        pressOn(*tree, node);
        QVERIFY(dialog.findChild<QAction *>("popRemoveDB")->isEnabled());
        dialog.popRemoveDBClick();
        QCOMPARE(m_settings.sDatabaseServer, QString());
        QCOMPARE(m_settings.sDatabaseServerPassword, QString());
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(script.texts.size(), 1);
        QVERIFY(script.texts.first().contains(url));
        QCOMPARE(m_settings.sDatabaseFileName, m_sCurrent);
    }

    void noNodeNoMenu()
    {
        TfrmDBSelect dialog(m_settings, m_current);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *tree = dialog.findChild<QTreeWidget *>("treeDB");
        // A point near the bottom of the viewport, below the few rows the tree holds, hits no
        // node.
        emit tree->customContextMenuRequested(QPoint(5, tree->viewport()->height() - 5));
        QVERIFY(!dialog.findChild<QMenu *>("popDB")->isVisible());
    }

    void textsFollowTheLanguage()
    {
        // Language 1 turns the title, group names and menu texts into Danish.
        m_settings.iLNG = 1;
        TfrmDBSelect dialog(m_settings, m_current);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), "Administrer Databaser.");
        QCOMPARE(dialog.findChild<QTreeWidget *>("treeDB")->topLevelItem(0)->text(0), "Lokale databaser");
        QCOMPARE(Mnemonics::plain(dialog.findChild<QAction *>("popNewLocalDB")->text()), "Opret ny lokal database...");
    }
};

// QTEST_MAIN builds the application object and runs each private slot, with init and cleanup
// around every one.
QTEST_MAIN(TestFormDBSelect)
#include "tst_formdbselect.moc"

// The signature of a seal and the edit history after it. A seal is signed with the
// station's Ed25519 key, whose private file is its owner's alone, and checked against
// the keys trusted; a replaced key keeps its seals verifying. An edit made through the
// program keeps a session intact; a history row changed or removed with the sqlite3
// program does not. The signature can be checked with sqlite3 and openssl alone by the
// lines of docs/session-seal.md.

#include "seal/SealKeyText.h"
#include "seal/SealVerdict.h"
#include "seal/SessionEditHistory.h"
#include "seal/StationKey.h"
#include "store/SessionSealStore.h"
#include "store/dbSQLite.h"

#include "FileModes.h"

#include <SQLiteCpp/Database.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// kSealed is logged first. Most tests read the first verdict and expect it to be this session's,
// with kLater giving a second seal where one is needed.
const QString kSealed = QStringLiteral("5E5E5E5E-0000-4000-8000-00000000AAAA");
const QString kLater = QStringLiteral("5E5E5E5E-0000-4000-8000-00000000BBBB");

// Every text field of the session is filled, and the notes hold a newline and single quotes, so
// sealing and SQL quoting both meet them.
TSessionInfo sessionInfo(const QString &sReportID)
{
    TSessionInfo session;
    session.sReportID = sReportID;
    session.sReportVersion = QStringLiteral("1");
    session.sInstrument = QStringLiteral("Ember Series|25|123456|3|1.40|12");
    session.sShowTitle = QStringLiteral("Evening News");
    session.sShowNumber = QStringLiteral("42");
    session.sOperatorName = QStringLiteral("Søren");
    session.sFormat = QStringLiteral("HD");
    session.sNotes = QStringLiteral("Line one\nline 'two'");
    session.sTimeCodeStart = QStringLiteral("10:00:00:00");
    session.sTimeCodeEnd = QStringLiteral("10:00:02:00");
    return session;
}

// A session of three samples, ended (and so sealed) by the program.
void logSession(const QString &path, const QString &sReportID)
{
    // QVERIFY inside this void helper returns only from the helper. The test is marked failed, but
    // the caller carries on.
    TdbSQLite database;
    QVERIFY(database.OpenSQLiteDB(path));
    const TSessionInfo session = sessionInfo(sReportID);
    QVERIFY(database.InsertSession(session));
    for (int i = 0; i < 3; ++i) {
        // The loudness value -20.5 - i gives each of the three samples a different level.
        QVERIFY(database.InsertSessionData(sReportID, QStringLiteral("1"), QStringLiteral("10:00:0%1:00").arg(i), 0, 0,
                                           -20.5 - i, -30.25, -3.1, -23.4, 3, 1));
    }
    // Ending the session through the program is what writes its seal and signature, using the key
    // in the test's settings folder.
    QVERIFY(database.EndSession(session));
}

QString newFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("sessions.db3"));
    TdbSQLite database;
    // Any result other than Created yields an empty path, and the test then fails when it first
    // opens the file.
    if (database.CreateSQLiteDB(path) != TCreateDBResult::Created)
        return {};
    return path;
}

// Edits the session's information as the window does.
void edit(const QString &path, const std::function<void(TSessionInfo &)> &change)
{
    // The title and notes are read back from the file, so earlier edits carry into this save. Any
    // field the change leaves alone keeps its value from sessionInfo, which is why an empty change
    // records no edit.
    TSessionInfo session = sessionInfo(kSealed);
    SQLite::Database read(path.toStdString(), SQLite::OPEN_READONLY);
    session.sShowTitle = QString::fromStdString(read.execAndGet("SELECT sTitle FROM kst_sessions").getString());
    session.sNotes = QString::fromStdString(read.execAndGet("SELECT sNotes FROM kst_sessions").getString());
    change(session);
    TdbSQLite database;
    QVERIFY(database.OpenSQLiteDB(path));
    QVERIFY(database.EditSessionInformation(session));
}

// The file is opened read-only, so verification cannot write to it. Only the trust list passed in
// decides which keys count as known.
QList<SealVerdict> verify(const QString &path, const QList<QByteArray> &trusted)
{
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READONLY);
    return SessionSealStore::verify(database, {}, trusted);
}

QList<QByteArray> stationKeys()
{
    QList<QByteArray> keys;
    QString sError;
    // On failure, the error is only warned about and whatever list was gathered is returned, so
    // the problem shows up in the verdict the test compares.
    if (!StationKey::knownKeys(StationKey::defaultFolder(), keys, sError))
        qWarning("%s", qPrintable(sError));
    return keys;
}

QString verdictOf(const QString &path)
{
    const QList<SealVerdict> verdicts = verify(path, stationKeys());
    return verdicts.isEmpty() ? QStringLiteral("<none>") : verdicts.constFirst().text();
}

// Runs statements with the sqlite3 program, as anyone could.
bool runSqlite3(const QString &path, const QString &sql)
{
    QProcess process;
    // The SQL is passed as one argument, so several statements separated by semicolons run in
    // order. Success needs a normal exit with code 0 within 30 seconds.
    process.start(QStringLiteral("sqlite3"), {path, sql});
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QByteArray anotherKey()
{
    QTemporaryDir folder;
    QString sError;
    // A fresh key is made in a throw-away folder that is removed on return. Only its public half
    // survives, and the station does not hold it.
    return StationKey::open(folder.path(), sError).publicKey();
}

struct Run
{
    // -1 marks a run that did not end in a normal exit.
    int iExitCode = -1;
    QString sOutput;
};

Run runVerifier(const QStringList &arguments)
{
    QProcess verifier;
    // The tool inherits this process's environment, so it finds its keys in the test's settings
    // folder. Only standard output is kept here.
    verifier.start(QStringLiteral(VEXO_VERIFY_TOOL), arguments);
    verifier.waitForFinished(60000);
    return {verifier.exitStatus() == QProcess::NormalExit ? verifier.exitCode() : -1,
            QString::fromUtf8(verifier.readAllStandardOutput())};
}

} // namespace

class tst_SealSignature : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signatureIsChecked_data();
    void signatureIsChecked();
    void replacedKeyKeepsItsSealsVerifying();
    void privateKeyIsItsOwnersAlone_data();
    void privateKeyIsItsOwnersAlone();
    void editsThroughTheProgramKeepTheSessionIntact();
    void secondEndKeepsTheEditsMadeSince();
    void historyChangedElsewhereIsAltered_data();
    void historyChangedElsewhereIsAltered();
    void sealFromBeforeSignaturesStaysUnsigned();
    void sealFromBeforeSignaturesBesideSignedOnes_data();
    void sealFromBeforeSignaturesBesideSignedOnes();
    void verifierTrustsTheKeysItIsGiven_data();
    void verifierTrustsTheKeysItIsGiven();
    void documentedSignatureCheck();
    void historyRewrittenWholeIsNeverSignedAnew();
    void trustFilesOthersMayWriteAreRefused_data();
    void trustFilesOthersMayWriteAreRefused();
    void settingsFoldersAreTheOwnersAlone();

private:
    // The station's settings folder of this test alone: every key it makes lives there.
    QTemporaryDir m_home;
};

void tst_SealSignature::initTestCase()
{
    QVERIFY(m_home.isValid());
    // This is set before any key is made, so both StationKey::defaultFolder() and every child
    // process use the temporary folder; the next line confirms it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
    QVERIFY(StationKey::defaultFolder().startsWith(m_home.path()));
}

void tst_SealSignature::signatureIsChecked_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("bTrustStation");
    QTest::addColumn<QString>("verdict");

    const QString sAnother = SealKeyText::publicKey(anotherKey());
    // clang-format off
    QTest::newRow("untouched")            << QString() << true  << "intact";
    QTest::newRow("another key trusted")  << QString() << false << "unknown key";
    // Only the 11th character of the stored signature text changes: to 'B' if it was 'A', and to
    // 'A' otherwise. The text therefore always differs in exactly one place.
    QTest::newRow("signature byte flipped")
        << "UPDATE kst_seal_signatures SET sSignature=substr(sSignature,1,10)||"
           "CASE substr(sSignature,11,1) WHEN 'A' THEN 'B' ELSE 'A' END||substr(sSignature,12)" << true << "signature invalid";
    // Text that does not decode still gives an invalid signature, not an error.
    QTest::newRow("signature not base64") << "UPDATE kst_seal_signatures SET sSignature='*'"      << true << "signature invalid";
    // The sealed-at time, host, interruption flag and sample count are all under the signature, so
    // changing any one invalidates it.
    QTest::newRow("sealed-at moved")      << "UPDATE kst_session_seals SET sSealedAt='2020-01-01T00:00:00Z'" << true << "signature invalid";
    QTest::newRow("host renamed")         << "UPDATE kst_session_seals SET sHost='elsewhere'"   << true << "signature invalid";
    QTest::newRow("interruption flag")    << "UPDATE kst_session_seals SET bAfterInterruption=1" << true << "signature invalid";
    // The stored value keeps its digits but turns into a blob. It still fails, because the storage
    // class is part of what is signed.
    QTest::newRow("sample count as blob") << "UPDATE kst_session_seals SET iSamples=CAST('3' AS BLOB)" << true << "signature invalid";
    // Even a change of letter case in the edit head breaks the signature.
    QTest::newRow("edit head changed")    << "UPDATE kst_seal_signatures SET sEditHead=upper(sEditHead)" << true << "signature invalid";
    // Raising the stored count to one edit, while the history holds none, is reported as edit 1
    // being altered, not as a bad signature.
    QTest::newRow("edit count raised")    << "UPDATE kst_seal_signatures SET iEdits=1"          << true << "altered: edit 1";
    // A seal pointing at a key nobody trusts gives unknown key, not signature invalid.
    QTest::newRow("key swapped")          << "UPDATE kst_seal_signatures SET sPublicKey='" + sAnother + "'" << true << "unknown key";
    // Among signed seals, one stored without its signature had it removed.
    QTest::newRow("signature removed")    << "UPDATE kst_seal_signatures SET sPublicKey=NULL,sSignature=NULL WHERE sReportId='" + kSealed + "'"
                                          << true << "altered: signature removed";
    // Deleting the signature row gives the same verdict as emptying its columns.
    QTest::newRow("signature row deleted")<< "DELETE FROM kst_seal_signatures WHERE sReportId='" + kSealed + "'" << true << "altered: signature removed";
    // clang-format on
}

void tst_SealSignature::signatureIsChecked()
{
    QFETCH(QString, sql);
    QFETCH(bool, bTrustStation);
    QFETCH(QString, verdict);

    QTemporaryDir dir;
    const QString path = newFile(dir);
    logSession(path, kSealed);
    // A second signed seal is logged because the "signature removed" verdicts rest on other seals
    // being signed. A size of 2 also shows that tampering never drops a verdict.
    logSession(path, kLater);
    if (!sql.isEmpty())
        QVERIFY(runSqlite3(path, sql));

    const QList<SealVerdict> verdicts = verify(path, bTrustStation ? stationKeys() : QList{anotherKey()});
    QCOMPARE(verdicts.size(), 2);
    QCOMPARE(verdicts.at(0).text(), verdict);
}

void tst_SealSignature::replacedKeyKeepsItsSealsVerifying()
{
    QTemporaryDir dir;
    const QString path = newFile(dir);
    // With no file given, --public-key prints the station's current public key: one line of text,
    // checked to parse back to a key of the expected size.
    const Run printed = runVerifier({QStringLiteral("--public-key")});
    QCOMPARE(printed.iExitCode, 0);
    const QByteArray oldKey = SealKeyText::fromText(printed.sOutput);
    QCOMPARE(oldKey.size(), SealKeyText::kPublicKeyBytes);
    QCOMPARE(printed.sOutput, SealKeyText::publicKey(oldKey) + QLatin1Char('\n'));
    logSession(path, kSealed);

    // --new-key replaces the station key and prints the new public key. kSealed is therefore
    // signed with the old key and kLater with the new one.
    const Run replaced = runVerifier({QStringLiteral("--new-key")});
    QCOMPARE(replaced.iExitCode, 0);
    const QByteArray newKey = SealKeyText::fromText(replaced.sOutput);
    QCOMPARE(newKey.size(), SealKeyText::kPublicKeyBytes);
    QVERIFY(newKey != oldKey);
    QCOMPARE(runVerifier({QStringLiteral("--public-key")}).sOutput, replaced.sOutput);
    logSession(path, kLater);

    const QList<SealVerdict> verdicts = verify(path, stationKeys());
    QCOMPARE(verdicts.size(), 2);
    QCOMPARE(verdicts.at(0).text(), QStringLiteral("intact"));
    // Each verdict names the fingerprint of the key that signed it, which ties each seal to the
    // key in use when it was made.
    QCOMPARE(verdicts.at(0).keyFingerprint(), SealKeyText::fingerprint(oldKey));
    QCOMPARE(verdicts.at(1).text(), QStringLiteral("intact"));
    QCOMPARE(verdicts.at(1).keyFingerprint(), SealKeyText::fingerprint(newKey));
    // The command-line tool also accepts the whole file, exiting 0 with the old seal included.
    QCOMPARE(runVerifier({path}).iExitCode, 0);
}

void tst_SealSignature::privateKeyIsItsOwnersAlone_data()
{
    QTest::addColumn<QFile::Permissions>("permissions");
    QTest::addColumn<bool>("bUsed");

    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    QTest::newRow("owner's alone") << owner << true;
    // An owner-only read mode is still accepted. The key is refused only when group or others are
    // given access.
    QTest::newRow("owner may only read") << QFile::Permissions(QFile::ReadOwner) << true;
    QTest::newRow("group may read") << (owner | QFile::ReadGroup) << false;
    QTest::newRow("anyone may read") << (owner | QFile::ReadOther) << false;
    QTest::newRow("group may write") << (owner | QFile::WriteGroup) << false;
}

void tst_SealSignature::privateKeyIsItsOwnersAlone()
{
    QFETCH(QFile::Permissions, permissions);
    QFETCH(bool, bUsed);

    QTemporaryDir folder;
    QString sError;
    const StationKey made = StationKey::open(folder.path(), sError);
    QVERIFY2(made.isValid(), qPrintable(sError));
    const QString sKeyFile = QDir(folder.path()).filePath(StationKey::kPrivateKeyFile);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    // The mask leaves out owner execute and the ReadUser/WriteUser bits that QFile also reports.
    // What is compared is owner read/write plus every group and other bit.
    QCOMPARE(QFile::permissions(sKeyFile) & (others | QFile::ReadOwner | QFile::WriteOwner),
             QFile::ReadOwner | QFile::WriteOwner);

    QVERIFY(QFile::setPermissions(sKeyFile, permissions));
    sError.clear();
    const StationKey reopened = StationKey::open(folder.path(), sError);
    QCOMPARE(reopened.isValid(), bUsed);
    if (bUsed) {
        QCOMPARE(reopened.publicKey(), made.publicKey());
    } else {
        // A refused key yields an invalid StationKey, and the error names the file and mentions
        // other users.
        QVERIFY(sError.contains(sKeyFile));
        QVERIFY(sError.contains(QStringLiteral("other users")));
    }
    // Never replaced behind the user's back.
    QVERIFY(QFile::setPermissions(sKeyFile, QFile::ReadOwner | QFile::WriteOwner));
    // The original public key comes back, so the refused open did not put a new key in the old
    // one's place.
    QCOMPARE(StationKey::open(folder.path(), sError).publicKey(), made.publicKey());
}

void tst_SealSignature::editsThroughTheProgramKeepTheSessionIntact()
{
    QTemporaryDir dir;
    const QString path = newFile(dir);
    logSession(path, kSealed);

    edit(path, [](TSessionInfo &session) {
        session.sShowTitle = QStringLiteral("Late News");
        session.sNotes = QStringLiteral("Checked");
    });
    // Changing two fields in one save records two edits, one per field.
    QCOMPARE(verdictOf(path), QStringLiteral("intact (2 edits)"));
    // Saving without a change records nothing.
    edit(path, [](TSessionInfo &) {});
    QCOMPARE(verdictOf(path), QStringLiteral("intact (2 edits)"));
    edit(path, [](TSessionInfo &session) { session.sShowTitle = QStringLiteral("Night News"); });
    QCOMPARE(verdictOf(path), QStringLiteral("intact (3 edits)"));

    SQLite::Database database(path.toStdString(), SQLite::OPEN_READONLY);
    // Edits are listed in the order they were made. Each carries its field, old and new values,
    // time and host.
    const QList<SessionEdit> edits = SessionEditHistory::list(database, kSealed);
    QCOMPARE(edits.size(), 3);
    QCOMPARE(edits.at(0).sField, QStringLiteral("sTitle"));
    QCOMPARE(edits.at(0).sOldValue, QStringLiteral("Evening News"));
    QCOMPARE(edits.at(0).sNewValue, QStringLiteral("Late News"));
    QCOMPARE(edits.at(1).sField, QStringLiteral("sNotes"));
    QCOMPARE(edits.at(1).sOldValue, QStringLiteral("Line one\nline 'two'"));
    // The third edit's old value is the title set by the first, so old values are taken from the
    // file at the moment of each edit.
    QCOMPARE(edits.at(2).sOldValue, QStringLiteral("Late News"));
    QCOMPARE(edits.at(2).sNewValue, QStringLiteral("Night News"));
    QVERIFY(QDateTime::fromString(edits.at(0).sEditedAt, Qt::ISODate).isValid());
    QVERIFY(!edits.at(0).sHost.isEmpty());
}

void tst_SealSignature::secondEndKeepsTheEditsMadeSince()
{
    QTemporaryDir dir;
    const QString path = newFile(dir);
    logSession(path, kSealed);
    edit(path, [](TSessionInfo &session) { session.sShowTitle = QStringLiteral("Late News"); });

    // The logging side ends the session again, with the texts as it knew them.
    TSessionInfo again = sessionInfo(kSealed);
    // Only the notes differ from sessionInfo. The title goes back to its logged value, which now
    // differs from the edited one.
    again.sNotes = QStringLiteral("Checked at the end");
    {
        TdbSQLite database;
        QVERIFY(database.OpenSQLiteDB(path));
        QVERIFY(database.EndSession(again));
    }
    QCOMPARE(verdictOf(path), QStringLiteral("intact (3 edits)"));
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READONLY);
    const QList<SessionEdit> edits = SessionEditHistory::list(database, kSealed);
    QCOMPARE(edits.size(), 3);
    QCOMPARE(edits.at(0).sNewValue, QStringLiteral("Late News"));
    // The second end records its differences as edits: first the title changed back, then the new
    // notes. It does not overwrite the earlier history.
    QCOMPARE(edits.at(1).sField, QStringLiteral("sTitle"));
    QCOMPARE(edits.at(2).sNewValue, again.sNotes);
}

void tst_SealSignature::historyChangedElsewhereIsAltered_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("verdict");

    // Edit 1 changed the title, edit 2 the notes.
    // clang-format off
    QTest::newRow("new value altered")  << "UPDATE kst_session_edits SET sNewValue='Other' WHERE nId=1" << "altered: edit 1";
    QTest::newRow("user renamed")       << "UPDATE kst_session_edits SET sUser='someone' WHERE nId=2"  << "altered: edit 2";
    QTest::newRow("first row deleted")  << "DELETE FROM kst_session_edits WHERE nId=1"                 << "altered: edit 1";
    QTest::newRow("last row deleted")   << "DELETE FROM kst_session_edits WHERE nId=2"                 << "altered: edit 2";
    // Deleting the last edit and restoring the notes leaves the session and the remaining history
    // in agreement. The signed count and head still hold the two-edit history, so edit 2 is
    // reported.
    QTest::newRow("last edit undone")   << "DELETE FROM kst_session_edits WHERE nId=2;"
                                           "UPDATE kst_sessions SET sNotes='Line one'||char(10)||'line ''two'''" << "altered: edit 2";
    // The inserted row copies its report id from the session, so it belongs to the sealed session
    // and shows up as edit 3.
    QTest::newRow("row added")          << "INSERT INTO kst_session_edits (sReportId,sField,sOldValue,sNewValue) "
                                           "SELECT sReportId,'sNo','42','43' FROM kst_sessions"       << "altered: edit 3";
    // Changing a sealed field without a matching edit is reported by the field's name.
    QTest::newRow("title changed after")<< "UPDATE kst_sessions SET sTitle='Other'"                     << "altered: field sTitle";
    QTest::newRow("history dropped")    << "DROP TABLE kst_session_edits"                              << "altered: edit 1";
    QTest::newRow("both rows deleted")  << "DELETE FROM kst_session_edits"                             << "altered: edit 1";
    // The links only locate a change: the history's head, signed, proves it.
    QTest::newRow("links cleared")      << "UPDATE kst_session_edits SET sLink=NULL"                   << "intact (2 edits, marks damaged)";
    // With the links cleared, nothing locates the change, so the mismatch with the signed head is
    // reported from edit 1.
    QTest::newRow("links cleared, row altered")
                                        << "UPDATE kst_session_edits SET sLink=NULL;"
                                           "UPDATE kst_session_edits SET sUser='someone' WHERE nId=2"  << "altered: edit 1";
    // clang-format on
}

void tst_SealSignature::historyChangedElsewhereIsAltered()
{
    QFETCH(QString, sql);
    QFETCH(QString, verdict);

    QTemporaryDir dir;
    const QString path = newFile(dir);
    logSession(path, kSealed);
    edit(path, [](TSessionInfo &session) { session.sShowTitle = QStringLiteral("Late News"); });
    edit(path, [](TSessionInfo &session) { session.sNotes = QStringLiteral("Checked"); });
    // The baseline is checked before tampering, so the later verdict is due to the SQL alone.
    QCOMPARE(verdictOf(path), QStringLiteral("intact (2 edits)"));

    QVERIFY(runSqlite3(path, sql));
    QCOMPARE(verdictOf(path), verdict);
}

void tst_SealSignature::sealFromBeforeSignaturesStaysUnsigned()
{
    QTemporaryDir dir;
    const QString path = newFile(dir);
    logSession(path, kSealed);
    // As the seals of the first version of the program are stored.
    QVERIFY(runSqlite3(path, QStringLiteral("DROP TABLE kst_seal_signatures")));
    // Without the signatures table, the seal verifies as intact but unsigned.
    QCOMPARE(verdictOf(path), QStringLiteral("intact (unsigned)"));
    // The tool exits 10 for an intact unsigned file, which keeps it apart from 0 for fully
    // verified.
    QCOMPARE(runVerifier({path}).iExitCode, 10);

    // An edit cannot make a seal without a signature pass for a signed one.
    edit(path, [](TSessionInfo &session) { session.sShowTitle = QStringLiteral("Late News"); });
    QCOMPARE(verdictOf(path), QStringLiteral("intact (unsigned, 1 edit)"));
    QVERIFY(runSqlite3(path, QStringLiteral("DELETE FROM kst_session_edits")));
    // Even without a signature, removing the history after an edit is detected.
    QCOMPARE(verdictOf(path), QStringLiteral("altered: edit 1"));
}

void tst_SealSignature::sealFromBeforeSignaturesBesideSignedOnes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("bEdited");
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("signedLater");

    // This subquery yields the later seal's sealed-at time. It is used to move the older seal to
    // the same moment.
    const QString sLaterSealedAt = "(SELECT sSealedAt FROM kst_session_seals WHERE sReportId='" + kLater + "')";
    // clang-format off
    QTest::newRow("older seal")                 << QString() << false << "intact (unsigned)"         << "intact";
    QTest::newRow("older seal, edited since")   << QString() << true  << "intact (unsigned, 1 edit)" << "intact";
    // With no signed seal left nothing tells when signatures began: every seal without
    // its row may have lost it.
    QTest::newRow("signed seal's row deleted")  << "DELETE FROM kst_seal_signatures WHERE sReportId='" + kLater + "'"
                                                << false << "altered: signature removed" << "altered: signature removed";
    // A seal sealed as late as a signed one, or stored after it, had a signature to lose.
    QTest::newRow("sealed as late as a signed") << "UPDATE kst_session_seals SET sSealedAt=" + sLaterSealedAt + " WHERE sReportId='" + kSealed + "'"
                                                << false << "altered: signature removed" << "intact";
    // nId 10 makes the older seal's row count as stored after the signed one, so it is held to
    // have lost its signature even with an edit since.
    QTest::newRow("stored after a signed")      << "UPDATE kst_session_seals SET nId=10 WHERE sReportId='" + kSealed + "'"
                                                << true  << "altered: signature removed" << "intact";
    // clang-format on
}

void tst_SealSignature::sealFromBeforeSignaturesBesideSignedOnes()
{
    // A file sealed by a program from before signatures, an hour before a later one
    // signed its first seal in it.
    QFETCH(QString, sql);
    QFETCH(bool, bEdited);
    QFETCH(QString, older);
    QFETCH(QString, signedLater);

    QTemporaryDir dir;
    const QString path = newFile(dir);
    logSession(path, kSealed);
    // strftime rewrites the time one hour earlier in the same format; for example 12:30:00Z
    // becomes 11:30:00Z. Logging kLater afterwards stores a signed seal again, so the file holds
    // one older unsigned seal and one later signed seal.
    QVERIFY(runSqlite3(path, QStringLiteral("DROP TABLE kst_seal_signatures; UPDATE kst_session_seals SET "
                                            "sSealedAt=strftime('%Y-%m-%dT%H:%M:%SZ', sSealedAt, '-1 hour')")));
    logSession(path, kLater);
    if (bEdited)
        edit(path, [](TSessionInfo &session) { session.sShowTitle = QStringLiteral("Late News"); });
    if (!sql.isEmpty())
        QVERIFY(runSqlite3(path, sql));

    const QList<SealVerdict> verdicts = verify(path, stationKeys());
    QCOMPARE(verdicts.size(), 2);
    QCOMPARE(verdicts.at(0).text(), older);
    QCOMPARE(verdicts.at(1).text(), signedLater);
}

void tst_SealSignature::verifierTrustsTheKeysItIsGiven_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    QString sError;
    const QByteArray station =
        SealKeyText::publicKey(StationKey::open(StationKey::defaultFolder(), sError).publicKey()).toLatin1();
    const QByteArray another = SealKeyText::publicKey(anotherKey()).toLatin1();
    // clang-format off
    QTest::newRow("station's keys")   << QStringList{}                 << QByteArray()                          << 0 << kSealed + " intact\n";
    // A keys file may hold comment lines starting with # and blank lines around the keys.
    QTest::newRow("station key given")<< QStringList{"--public-key"}   << "# the studio\n\n" + station + "\n"   << 0 << kSealed + " intact\n";
    // If only an untrusted key is given, the session line says unknown key and the tool exits 9.
    QTest::newRow("another key given")<< QStringList{"--public-key"}   << another + "\n"                        << 9 << kSealed + " unknown key\n";
    // The last key is read even without a trailing newline, and any key in the list can vouch for
    // the seal.
    QTest::newRow("both given")       << QStringList{"--public-key"}   << another + "\n" + station              << 0 << kSealed + " intact\n";
    // A line that is not a key makes the tool reject the whole file, with exit 1 and no output.
    QTest::newRow("no key in file")   << QStringList{"--public-key"}   << station + "\nnot a key\n"             << 1 << QString();
    // The key file is given by a relative name that does not exist.
    QTest::newRow("key file missing") << QStringList{"--public-key", "missing.keys"} << QByteArray()           << 1 << QString();
    // clang-format on
}

void tst_SealSignature::verifierTrustsTheKeysItIsGiven()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, keys);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    QTemporaryDir dir;
    const QString path = newFile(dir);
    logSession(path, kSealed);
    if (!keys.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("trusted.keys")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(keys);
        // The file's path follows the options, so --public-key takes it as its argument.
        options << file.fileName();
    }
    const Run run = runVerifier(options << path);
    QCOMPARE(run.iExitCode, exitCode);
    // Each seal prints one line: the report id, a space, the verdict and a newline.
    QCOMPARE(run.sOutput, output);
}

void tst_SealSignature::documentedSignatureCheck()
{
    QFile document(QStringLiteral(VEXO_SEAL_DOCUMENT));
    QVERIFY(document.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(document.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("## Checking the signature with sqlite3 and openssl"));
    QVERIFY(section >= 0);
    // The lazy match stops at the first closing fence. match() starts the search at the section
    // heading, and the fence must be followed directly by a newline.
    const QRegularExpression block(QStringLiteral("```\\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption);
    const QString script = block.match(text, section).captured(1);
    // This confirms that the block taken is the one running the openssl check.
    QVERIFY(script.contains(QStringLiteral("openssl pkeyutl -verify")));

    QTemporaryDir dir;
    const QString path = newFile(dir);
    logSession(path, kSealed);
    // A title holding single quotes adds an edit history and quoted text, and the documented
    // script must handle both to print "signature valid".
    edit(path, [](TSessionInfo &session) { session.sShowTitle = QStringLiteral("Late 'News'"); });
    const auto run = [&] {
        QProcess shell;
        // The script runs in the temporary folder, so any files it writes end up there; it gets
        // the database and report id through DB and ID.
        shell.setWorkingDirectory(dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DB"), path);
        environment.insert(QStringLiteral("ID"), kSealed);
        shell.setProcessEnvironment(environment);
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        shell.waitForFinished(60000);
        return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
    };
    QCOMPARE(run(), QStringLiteral("signature valid"));

    QVERIFY(runSqlite3(path, QStringLiteral("UPDATE kst_session_seals SET sHost='elsewhere'")));
    // Changing the host breaks the signature when checked by the documented commands too.
    QCOMPARE(run(), QStringLiteral("signature invalid"));
}

void tst_SealSignature::historyRewrittenWholeIsNeverSignedAnew()
{
    QTemporaryDir dir;
    const QString path = newFile(dir);
    logSession(path, kSealed);
    edit(path, [](TSessionInfo &session) { session.sShowTitle = QStringLiteral("Late News"); });
    edit(path, [](TSessionInfo &session) { session.sNotes = QStringLiteral("Checked"); });
    QCOMPARE(verdictOf(path), QStringLiteral("intact (2 edits)"));

    // The second edit rewritten with the header to match and its link made anew from the
    // first: a history of the signed count whose every link holds, but not the head signed.
    {
        SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE);
        database.exec(
            "UPDATE kst_session_edits SET sNewValue='Forged' WHERE nId=2;"
            "UPDATE kst_sessions SET sNotes='Forged';");
        // Each link is the hex SHA-256 of the previous link's bytes followed by the row's quoted
        // record, so the rewritten row gets a link consistent with the chain.
        const QByteArray previous = QByteArray::fromHex(QByteArray::fromStdString(
            database.execAndGet("SELECT sLink FROM kst_session_edits WHERE nId=1").getString()));
        const QByteArray record = QByteArray::fromStdString(
            database
                .execAndGet("SELECT 'VEXO-EDIT-1,'||quote(sReportId)||','||quote(sEditedAt)||','||quote(sField)||','||"
                            "quote(sOldValue)||','||quote(sNewValue)||','||quote(sHost)||','||quote(sUser) FROM "
                            "kst_session_edits WHERE nId=2")
                .getString());
        const QByteArray link = QCryptographicHash::hash(previous + record, QCryptographicHash::Sha256).toHex();
        database.exec("UPDATE kst_session_edits SET sLink='" + link.toStdString() + "' WHERE nId=2;");
    }
    // Every link now holds, but the head no longer matches the signed one, so an edit is still
    // reported as altered.
    const QString sAltered = verdictOf(path);
    QVERIFY2(sAltered.startsWith(QStringLiteral("altered: edit ")), qPrintable(sAltered));
    // This read-only connection stays open across the program's edit, and its second query sees
    // the signature after that edit.
    SQLite::Database before(path.toStdString(), SQLite::OPEN_READONLY);
    const std::string signedBefore = before.execAndGet("SELECT sSignature FROM kst_seal_signatures").getString();

    // An edit through the program continues the history but never vouches for it.
    edit(path, [](TSessionInfo &session) { session.sShowNumber = QStringLiteral("43"); });
    // The signature is unchanged, so an edit on top of a broken history does not sign it anew.
    QCOMPARE(before.execAndGet("SELECT sSignature FROM kst_seal_signatures").getString(), signedBefore);
    QVERIFY2(verdictOf(path).startsWith(QStringLiteral("altered: edit ")), qPrintable(verdictOf(path)));
}

void tst_SealSignature::trustFilesOthersMayWriteAreRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QFile::Permissions>("permissions");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions everyoneReads = owner | QFile::ReadGroup | QFile::ReadOther;
    // clang-format off
    QTest::newRow("known keys, owner's")         << "known-keys" << everyoneReads                 << 0 << kSealed + " intact\n";
    // If group or others may write the known-keys file, the tool exits 3 without verifying
    // anything.
    QTest::newRow("known keys, group writes")    << "known-keys" << (owner | QFile::WriteGroup)   << 3 << QString();
    QTest::newRow("known keys, anyone writes")   << "known-keys" << (owner | QFile::WriteOther)   << 3 << QString();
    // The station's own key stays known without the file.
    QTest::newRow("known keys missing")          << "none"       << owner                         << 0 << kSealed + " intact\n";
    QTest::newRow("key list, owner's")           << "--public-key" << everyoneReads               << 0 << kSealed + " intact\n";
    // A key list given with --public-key that others may write is refused with exit 1.
    QTest::newRow("key list, group writes")      << "--public-key" << (owner | QFile::WriteGroup) << 1 << QString();
    QTest::newRow("key list, anyone writes")     << "--public-key" << (owner | QFile::WriteOther) << 1 << QString();
    // clang-format on
}

void tst_SealSignature::trustFilesOthersMayWriteAreRefused()
{
    QFETCH(QString, file);
    QFETCH(QFile::Permissions, permissions);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    QTemporaryDir dir;
    const QString path = newFile(dir);
    logSession(path, kSealed);
    // The known-keys file lives in the test's settings folder. Its content is kept so it can be
    // copied into a key list or written back.
    const QString sKnownKeys = QDir(StationKey::defaultFolder()).filePath(StationKey::kKnownKeysFile);
    QFile known(sKnownKeys);
    QVERIFY(known.open(QIODevice::ReadOnly));
    const QByteArray keys = known.readAll();
    known.close();

    QStringList options;
    QString sTrustFile = sKnownKeys;
    if (file == QLatin1String("--public-key")) {
        sTrustFile = dir.filePath(QStringLiteral("trusted.keys"));
        QFile list(sTrustFile);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(keys);
        options << file << sTrustFile;
    }
    // "none" removes the known-keys file. Every other case narrows or widens the mode of the file
    // under test.
    if (file == QLatin1String("none"))
        QVERIFY(QFile::remove(sKnownKeys));
    else
        QVERIFY(QFile::setPermissions(sTrustFile, permissions));

    QProcess verifier;
    verifier.start(QStringLiteral(VEXO_VERIFY_TOOL), options << path);
    QVERIFY(verifier.waitForFinished(60000));
    const QString sErrors = QString::fromUtf8(verifier.readAllStandardError());
    // Put back before anything can fail, for the cases after this one.
    if (file == QLatin1String("none")) {
        QVERIFY(known.open(QIODevice::WriteOnly));
        known.write(keys);
        known.close();
    }
    // Every case resets the known-keys mode to owner read/write, including "none", where the file
    // was just rewritten.
    QVERIFY(QFile::setPermissions(sKnownKeys, QFile::ReadOwner | QFile::WriteOwner));

    QCOMPARE(verifier.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(verifier.readAllStandardOutput()), output);
    if (exitCode != 0) {
        // A refusal must name the file concerned and say that other users may write it.
        QVERIFY2(sErrors.contains(sTrustFile) && sErrors.contains(QStringLiteral("other users")), qPrintable(sErrors));
    }
}

void tst_SealSignature::settingsFoldersAreTheOwnersAlone()
{
    QTemporaryDir home;
    // The old value is restored before the first QVERIFY2 can return early, so a failure does not
    // leave later tests in this folder.
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QString sError;
    bool bMade = false;
    {
        // Nothing the umask lets through: what is made is narrowed by the program itself.
        const ScopedUmask open(0);
        bMade = StationKey::open(StationKey::defaultFolder(), sError).isValid();
    }
    qputenv("XDG_CONFIG_HOME", previous);
    QVERIFY2(bMade, qPrintable(sError));

    const QString sConfig = home.filePath(QStringLiteral("config"));
    // Each folder made on the way down from config is expected at 700, and both key files at 600.
    QCOMPARE(fileMode(sConfig), QStringLiteral("700"));
    QCOMPARE(fileMode(sConfig + QStringLiteral("/Orvane")), QStringLiteral("700"));
    QCOMPARE(fileMode(sConfig + QStringLiteral("/Orvane/VexoLogging")), QStringLiteral("700"));
    QCOMPARE(fileMode(sConfig + QStringLiteral("/Orvane/VexoLogging/") + StationKey::kPrivateKeyFile),
             QStringLiteral("600"));
    QCOMPARE(fileMode(sConfig + QStringLiteral("/Orvane/VexoLogging/") + StationKey::kKnownKeysFile),
             QStringLiteral("600"));
}

// This provides main with a QCoreApplication and no GUI, which is enough for QProcess and the file
// checks.
QTEST_GUILESS_MAIN(tst_SealSignature)
#include "tst_sealsignature.moc"

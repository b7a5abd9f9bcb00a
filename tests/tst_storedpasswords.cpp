// The network instruments' passwords in a real Secret Service (a GNOME keyring of the
// test's own): a settings write puts them into the store and the file keeps only a
// reference, the next start gets them back; passwords of an older file move into the
// store; changed and removed ones leave it; a reference the store has lost is kept; a
// store that does not answer leaves the passwords enciphered in the file; a closed
// store asks no one, not even a keyring that must ask for a new keyring's password.

#include "PrivateSecretService.h"

#include "core/CredentialCipher.h"
#include "settings/IniDocument.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsWriter.h"
#include "settings/StoredPasswords.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qt6keychain/keychain.h>

#include <memory>
#include <optional>
#include <utility>

using namespace std::chrono_literals;

namespace {

const QString kMissing = QStringLiteral("(missing)");

TInstrumentInfo instrument(const QString &sName, const QString &sPassword)
{
    TInstrumentInfo entry;
    entry.sInstrumentName = sName;
    entry.sHostName = sName.toLower() + QStringLiteral(".studio");
    entry.iPort = 23;
    entry.sUserName = QStringLiteral("operator");
    entry.sPassword = sPassword;
    entry.bValid = true;
    return entry;
}

// What the store holds under a key, asked past the program's own code.
std::optional<QString> storeHolds(const QString &key)
{
    const auto job = std::make_unique<QKeychain::ReadPasswordJob>(QStringLiteral("Vexo Logging"));
    job->setAutoDelete(false);
    job->setKey(key);
    QSignalSpy finished(job.get(), &QKeychain::Job::finished);
    job->start();
    if (!finished.wait(10000) || job->error() != QKeychain::NoError)
        return std::nullopt;
    return job->textData();
}

// The desktop's prompter as an operator who never answers sees it: every prompt the
// keyring asks for is counted and left open until the test closes it.
class UnansweredPrompter : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.keyring.internal.Prompter")

public:
    int prompts = 0;

    // As a user closing the prompt's window: the keyring may prompt again.
    void closeAll()
    {
        for (const auto &[service, path] : std::exchange(m_open, {}))
            QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
                service, path, QStringLiteral("org.gnome.keyring.internal.Prompter.Callback"),
                QStringLiteral("PromptDone")));
    }

public slots:
    void BeginPrompting(const QDBusObjectPath &callback)
    {
        ++prompts;
        m_open.append({message().service(), callback.path()});
    }
    void PerformPrompt(const QDBusObjectPath &, const QString &, const QVariantMap &, const QString &) {}
    void StopPrompting(const QDBusObjectPath &) {}

private:
    QList<std::pair<QString, QString>> m_open;
};

// Settings with the store behind them, as the main window keeps them.
struct Keeper
{
    TSettings settings;
    QStringList log;
    // As the log shows them, with their level.
    StoredPasswords passwords{
        settings, [this](LogLevel level, const QString &line) { log << line + u'|' + QString::number(int(level)); }};
    SettingsWriter writer{passwords};

    bool write(const QString &sINI)
    {
        QSignalSpy written(&writer, &SettingsWriter::written);
        return writer.write(settings, sINI, 1, 0) && written.wait(30000) && written.first().first().toBool();
    }

    // Reads the file and asks the store for its passwords.
    bool read(const QString &sINI)
    {
        if (!settings.ReadIni(sINI, 1))
            return false;
        passwords.fetch();
        return true;
    }
};

} // namespace

class TestStoredPasswords : public QObject
{
    Q_OBJECT

private:
    // First: nothing may reach a session bus before it.
    PrivateSecretService m_service;
    QTemporaryDir m_dir;
    QString m_ini;
    const ScopedCredentialPause m_noPause{[](std::chrono::milliseconds) { return 0ms; }};

    QString value(const QString &section, const QString &key) const
    {
        IniDocument ini;
        ini.load(m_ini);
        return ini.readString(section, key, kMissing);
    }

    // No value in the file is one of the passwords, in clear or enciphered.
    bool fileKeepsSecret(const QStringList &passwords) const
    {
        QFile file(m_ini);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const QString stored = line.section(u'=', 1);
            for (const QString &password : passwords) {
                if (line.contains(password) || DecryptCredential(stored).sCredential == password)
                    return false;
            }
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_service.failure().isEmpty(), qPrintable(m_service.failure()));
        QVERIFY(m_dir.isValid());
        m_ini = m_dir.filePath(QStringLiteral("VexoLogging.INI"));
    }

    void init() { QFile::remove(m_ini); }

    void passwordsGoIntoTheStoreAndComeBack()
    {
        Keeper first;
        first.settings.aNetworkInstruments = {instrument("A", "alpha"), instrument("B", "beta")};
        first.settings.rActiveNetworkCFG = first.settings.aNetworkInstruments[0];
        QVERIFY(first.write(m_ini));
        const QString refA = value("Instrument_0", "PasswordRef");
        const QString refB = value("Instrument_1", "PasswordRef");
        QVERIFY(refA != kMissing && refB != kMissing && refA != refB);
        // The selected instrument and its entry in the list share one.
        QCOMPARE(value("CurrentNetwork", "PasswordRef"), refA);
        for (const char *section : {"Instrument_0", "Instrument_1", "CurrentNetwork"})
            QCOMPARE(value(section, "Password"), kMissing);
        QVERIFY(fileKeepsSecret({"alpha", "beta"}));
        QCOMPARE(storeHolds(refA), std::optional<QString>("alpha"));
        QCOMPARE(storeHolds(refB), std::optional<QString>("beta"));
        QCOMPARE(first.log, QStringList());

        Keeper next;
        QVERIFY(next.read(m_ini));
        QCOMPARE(next.settings.aNetworkInstruments.size(), 2);
        QTRY_COMPARE(next.settings.aNetworkInstruments[0].sPassword, QStringLiteral("alpha"));
        QTRY_COMPARE(next.settings.aNetworkInstruments[1].sPassword, QStringLiteral("beta"));
        QTRY_COMPARE(next.settings.rActiveNetworkCFG.sPassword, QStringLiteral("alpha"));

        // Written again as they are: the same entries.
        QVERIFY(next.write(m_ini));
        QCOMPARE(value("Instrument_0", "PasswordRef"), refA);
        QCOMPARE(value("Instrument_1", "PasswordRef"), refB);
        QCOMPARE(storeHolds(refA), std::optional<QString>("alpha"));
    }

    void passwordsOfAnOlderFileMoveIntoTheStore()
    {
        TSettings older;
        older.aNetworkInstruments = {instrument("A", "alpha")};
        older.rActiveNetworkCFG = older.aNetworkInstruments[0];
        QVERIFY(older.WriteIni(m_ini, 1, 0));
        QVERIFY(value("Instrument_0", "Password") != kMissing);

        Keeper keeper;
        QVERIFY(keeper.read(m_ini));
        QCOMPARE(keeper.settings.aNetworkInstruments[0].sPassword, QStringLiteral("alpha"));
        QVERIFY(keeper.write(m_ini));
        const QString ref = value("Instrument_0", "PasswordRef");
        QVERIFY(ref != kMissing);
        QCOMPARE(value("CurrentNetwork", "PasswordRef"), ref);
        QCOMPARE(value("Instrument_0", "Password"), kMissing);
        QCOMPARE(value("CurrentNetwork", "Password"), kMissing);
        QVERIFY(fileKeepsSecret({"alpha"}));
        QCOMPARE(storeHolds(ref), std::optional<QString>("alpha"));
    }

    void changedAndRemovedPasswordsLeaveTheStore()
    {
        Keeper first;
        first.settings.aNetworkInstruments = {instrument("A", "alpha"), instrument("B", "beta"),
                                              instrument("C", "gamma")};
        first.settings.rActiveNetworkCFG = first.settings.aNetworkInstruments[1];
        QVERIFY(first.write(m_ini));
        const QString refA = value("Instrument_0", "PasswordRef");
        const QString refB = value("Instrument_1", "PasswordRef");
        const QString refC = value("Instrument_2", "PasswordRef");

        Keeper next;
        QVERIFY(next.read(m_ini));
        QTRY_COMPARE(next.settings.aNetworkInstruments[2].sPassword, QStringLiteral("gamma"));
        next.settings.aNetworkInstruments[1].sPassword = QStringLiteral("beta 2");
        next.settings.aNetworkInstruments[2].bValid = false;
        next.settings.rActiveNetworkCFG = next.settings.aNetworkInstruments[0];
        QVERIFY(next.write(m_ini));

        QCOMPARE(value("Instrument_0", "PasswordRef"), refA);
        QCOMPARE(value("CurrentNetwork", "PasswordRef"), refA);
        const QString refB2 = value("Instrument_1", "PasswordRef");
        QVERIFY(refB2 != kMissing && refB2 != refB);
        QCOMPARE(storeHolds(refB2), std::optional<QString>("beta 2"));
        QVERIFY(!storeHolds(refB));
        QVERIFY(!storeHolds(refC));
        QCOMPARE(storeHolds(refA), std::optional<QString>("alpha"));
    }

    // A program without a window waits for the passwords before it connects.
    void fetchSaysWhenThePasswordsAreIn()
    {
        Keeper first;
        first.settings.aNetworkInstruments = {instrument("A", "alpha")};
        first.settings.rActiveNetworkCFG = first.settings.aNetworkInstruments[0];
        QVERIFY(first.write(m_ini));

        Keeper next;
        QVERIFY(next.settings.ReadIni(m_ini, 1));
        bool bDone = false;
        next.passwords.fetch([&bDone] { bDone = true; });
        QTRY_VERIFY(bDone);
        QCOMPARE(next.settings.rActiveNetworkCFG.sPassword, QStringLiteral("alpha"));
        QCOMPARE(next.settings.aNetworkInstruments[0].sPassword, QStringLiteral("alpha"));
    }

    // The entry went from the store (the user deleted it, say): the password is
    // unknown, and the next write keeps the reference rather than an empty password.
    void referenceTheStoreLostIsKept()
    {
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "[Instrument_0]\nHostName=a.studio\nPasswordRef=gone-from-the-store\n"
            "[CurrentNetwork]\nHostName=a.studio\nPort=23\nValid=1\nPasswordRef=gone-from-the-store\n");
        file.close();

        Keeper keeper;
        QVERIFY(keeper.read(m_ini));
        const QString line = QStringLiteral("The secret store holds no password under gone-from-the-store.|3");
        QTRY_COMPARE(keeper.log.count(line), 1);
        QCOMPARE(keeper.settings.aNetworkInstruments[0].sPassword, QString());

        QVERIFY(keeper.write(m_ini));
        QCOMPARE(value("Instrument_0", "PasswordRef"), QStringLiteral("gone-from-the-store"));
        QCOMPARE(value("CurrentNetwork", "PasswordRef"), QStringLiteral("gone-from-the-store"));
        QCOMPARE(value("Instrument_0", "Password"), kMissing);
    }

    // Last: the keyring answers the calls it missed once it runs again.
    void storeThatDoesNotAnswerLeavesThePasswordsInTheFile()
    {
        Keeper keeper;
        keeper.passwords.setStoreWait(500ms);
        keeper.settings.aNetworkInstruments = {instrument("A", "alpha")};
        m_service.freeze();
        const bool bWritten = keeper.write(m_ini);
        m_service.thaw();
        QVERIFY(bWritten);

        QCOMPARE(value("Instrument_0", "PasswordRef"), kMissing);
        QCOMPARE(DecryptCredential(value("Instrument_0", "Password")).sCredential, QStringLiteral("alpha"));
        QCOMPARE(keeper.log,
                 QStringList{"No secret store took the passwords (it did not answer): they stay enciphered in the "
                             "settings file, which only its owner may read.|3"});
    }

    void closedStoreAsksNoOne_data()
    {
        QTest::addColumn<bool>("writeUnderWay");
        QTest::newRow("nothing under way") << false;
        QTest::newRow("a prompt open") << true;
    }

    // Last: the keyring keeps no default collection from here on. A password put
    // into it then makes the keyring ask for a new keyring's password, which after the
    // window has gone nobody answers.
    void closedStoreAsksNoOne()
    {
        QFETCH(bool, writeUnderWay);

        static UnansweredPrompter prompter;
        if (!QDBusConnection::sessionBus().objectRegisteredAt(QStringLiteral("/org/gnome/keyring/Prompter"))) {
            QVERIFY(QDBusConnection::sessionBus().registerObject(QStringLiteral("/org/gnome/keyring/Prompter"),
                                                                 &prompter, QDBusConnection::ExportAllSlots));
            QVERIFY(QDBusConnection::sessionBus().registerService(QStringLiteral("org.gnome.keyring.SystemPrompter")));
            QDBusInterface service(QStringLiteral("org.freedesktop.secrets"),
                                   QStringLiteral("/org/freedesktop/secrets"),
                                   QStringLiteral("org.freedesktop.Secret.Service"));
            const QDBusMessage reply = service.call(QStringLiteral("SetAlias"), QStringLiteral("default"),
                                                    QDBusObjectPath("/"));
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        }
        const auto closePrompts = qScopeGuard([] { prompter.closeAll(); });
        const int promptsBefore = prompter.prompts;

        // With the product's own store wait, which the exit must not sit through.
        Keeper keeper;
        keeper.settings.aNetworkInstruments = {instrument("A", "alpha")};
        QSignalSpy written(&keeper.writer, &SettingsWriter::written);
        if (writeUnderWay) {
            QVERIFY(keeper.writer.write(keeper.settings, m_ini, 1, 0));
            QTRY_COMPARE(prompter.prompts, promptsBefore + 1);
        }
        const int promptsAtClose = prompter.prompts;

        QElapsedTimer exit;
        exit.start();
        keeper.passwords.closeStore();
        QVERIFY(keeper.writer.write(keeper.settings, m_ini, 1, 0));
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), writeUnderWay ? 2 : 1, 5000);
        QVERIFY2(exit.elapsed() < 5000, qPrintable(QString::number(exit.elapsed())));
        QVERIFY(written.last().first().toBool());
        QCOMPARE(prompter.prompts, promptsAtClose);

        QCOMPARE(value("Instrument_0", "PasswordRef"), kMissing);
        QCOMPARE(DecryptCredential(value("Instrument_0", "Password")).sCredential, QStringLiteral("alpha"));
        QVERIFY2(keeper.log.contains("The passwords were not put into the secret store, as the program is closing: "
                                     "they stay enciphered in the settings file, which only its owner may read, "
                                     "and the store is asked again at the next write of the settings.|3"),
                 qPrintable(keeper.log.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestStoredPasswords)
#include "tst_storedpasswords.moc"

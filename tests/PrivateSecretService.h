#pragma once

// A Secret Service of the test's own: a D-Bus session bus and a GNOME keyring daemon
// in a temporary home, its login keyring unlocked with a known password. The process's
// session bus address is set to that bus, so the object must be made before anything
// in the process talks to a session bus. Both daemons end with the object.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <utility>

#include <sys/types.h>

class PrivateSecretService
{
public:
    PrivateSecretService()
    {
        if (!m_home.isValid()) {
            m_sFailure = QStringLiteral("no temporary folder");
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(variable));
        const QDir home(m_home.path());
        for (const auto &[variable, folder] :
             {std::pair{"HOME", "home"}, std::pair{"XDG_RUNTIME_DIR", "run"}, std::pair{"XDG_DATA_HOME", "data"},
              std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_CACHE_HOME", "cache"}}) {
            home.mkpath(QString::fromLatin1(folder));
            environment.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(folder)));
        }
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // The bus forks away from the process that prints where it listens.
        QProcess bus;
        bus.setProcessEnvironment(environment);
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--fork"), QStringLiteral("--print-address=1"),
                   QStringLiteral("--print-pid=1")});
        if (!bus.waitForFinished(10000) || bus.exitCode() != 0) {
            m_sFailure = QStringLiteral("dbus-daemon did not start: ") + bus.errorString()
                         + QString::fromLocal8Bit(bus.readAllStandardError());
            return;
        }
        const QList<QByteArray> lines = bus.readAllStandardOutput().trimmed().split('\n');
        if (lines.size() != 2) {
            m_sFailure = QStringLiteral("dbus-daemon printed no address and process id");
            return;
        }
        m_sAddress = QString::fromLatin1(lines[0].trimmed());
        m_busPid = lines[1].trimmed().toLongLong();
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_sAddress.toLatin1());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sAddress);

        // The keyring takes the login password on its standard input.
        m_keyring.setProcessEnvironment(environment);
        m_keyring.start(
            QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(10000)) {
            m_sFailure = QStringLiteral("gnome-keyring-daemon did not start: ") + m_keyring.errorString();
            return;
        }
        m_keyring.write("login password of the test");
        m_keyring.closeWriteChannel();

        // Asked before it owns its name, the bus would start a keyring of its own.
        const QString probe = QStringLiteral("secret-service-probe");
        {
            const QDBusConnection connection = QDBusConnection::connectToBus(m_sAddress, probe);
            QDeadlineTimer deadline(10000);
            while (connection.isConnected() && !deadline.hasExpired()
                   && !connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
                QTest::qWait(20);
            if (!connection.isConnected() || deadline.hasExpired())
                m_sFailure = QStringLiteral("the keyring did not take the name org.freedesktop.secrets");
        }
        QDBusConnection::disconnectFromBus(probe);
    }

    ~PrivateSecretService()
    {
        if (m_keyring.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_keyring.processId()), SIGCONT);
            m_keyring.terminate();
            if (!m_keyring.waitForFinished(5000))
                m_keyring.kill();
            m_keyring.waitForFinished(5000);
        }
        if (m_busPid > 0)
            ::kill(pid_t(m_busPid), SIGTERM);
    }

    PrivateSecretService(const PrivateSecretService &) = delete;
    PrivateSecretService &operator=(const PrivateSecretService &) = delete;

    // Empty when the service runs; otherwise why it does not.
    const QString &failure() const { return m_sFailure; }

    // A keyring that stops answering, and answers again.
    void freeze() { ::kill(pid_t(m_keyring.processId()), SIGSTOP); }
    void thaw() { ::kill(pid_t(m_keyring.processId()), SIGCONT); }

private:
    QTemporaryDir m_home;
    QString m_sFailure;
    QString m_sAddress;
    qint64 m_busPid = 0;
    QProcess m_keyring;
};

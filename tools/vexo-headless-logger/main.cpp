// vexo-headless-logger: one logging session without a window. It wires the settings,
// the session database, the logging controller and the logging worker exactly as
// the main window does (finishing the sessions a killed run left in the file),
// connects to the instrument given on the command line, starts logging as soon as
// the worker is ready and logs until it is killed or the connection ends. Every
// sample whose database insert has returned is printed as "stored <report id>
// <timecode>" on its own flushed line, so a test that kills the process knows which
// samples the file must hold. SIGTERM or SIGINT (Ctrl-C) end it as the window's
// Disconnect does: the session is ended and stored, the instrument stops logging,
// and the program exits with 0.

#include "core/ApplicationLog.h"
#include "core/SettingsFile.h"
#include "database/dbSQLite.h"
#include "instrument/ComPortMapping.h"
#include "logging/LoggingController.h"
#include "logging/LoggingThread.h"

#include "TerminationRequests.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTextStream>
#include <QTimer>

#include <utility>

namespace {

constexpr int kPort = 1;
// How long a terminated logger waits for its worker to say goodbye to the instrument.
constexpr int kStopWaitMs = 15000;

// The serial device given on the command line, as COM1.
class DeviceMapping : public ComPortMapping
{
public:
    explicit DeviceMapping(const QString &device)
        : m_device(device)
    {
    }
    QString deviceForPort(int port) const override { return port == kPort ? m_device : QString(); }

private:
    QString m_device;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexo-headless-logger"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXO_VERSION_STRING));
    const TerminationRequests termination;

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Logs one session from an instrument into a session database without a window.\n"
                       "Prints \"stored <report id> <timecode>\" for every sample once it is stored;\n"
                       "the log goes to standard error."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Session database file; created when missing."),
                                      QStringLiteral("file"));
    const QCommandLineOption device(QStringLiteral("device"), QStringLiteral("Serial device of the instrument."),
                                    QStringLiteral("path"));
    const QCommandLineOption network(QStringLiteral("network"),
                                     QStringLiteral("Telnet port of a network instrument on 127.0.0.1."),
                                     QStringLiteral("port"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Network user name (default operator)."),
                                  QStringLiteral("name"), QStringLiteral("operator"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Network password (default secret)."),
                                      QStringLiteral("text"), QStringLiteral("secret"));
    parser.addOptions({database, device, network, user, password});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!parser.isSet(database) || parser.isSet(device) == parser.isSet(network)) {
        err << "Give --database and either --device or --network; see --help." << Qt::endl;
        return 2;
    }

    TSettings settings;
    const DeviceMapping mapping(parser.value(device));
    if (parser.isSet(device)) {
        ComPortMapping::setActive(&mapping);
        settings.rActiveNetworkCFG.bComPort = true;
        settings.rActiveNetworkCFG.iPort = kPort;
    } else {
        settings.rActiveNetworkCFG.sHostName = QStringLiteral("127.0.0.1");
        settings.rActiveNetworkCFG.iPort = parser.value(network).toInt();
        settings.rActiveNetworkCFG.sUserName = parser.value(user);
        settings.rActiveNetworkCFG.sPassword = parser.value(password);
    }

    TdbSQLite db;
    const QString file = parser.value(database);
    if (!QFileInfo::exists(file) && db.CreateSQLiteDB(file) != TCreateDBResult::Created) {
        err << "Cannot create " << file << ": " << db.lastError() << Qt::endl;
        return 1;
    }
    if (!db.OpenSQLiteDB(file)) {
        err << "Cannot open " << file << ": " << db.lastError() << Qt::endl;
        return 1;
    }

    ApplicationLog log;
    QObject::connect(&log, &ApplicationLog::lineAdded, &app, [&err](const QString &line) { err << line << Qt::endl; });
    TLoggingController controller(settings, db, log);
    controller.finishInterruptedSessions();
    if (!controller.bindMessageSocket())
        return 1;
    QObject::connect(&controller, &TLoggingController::sampleStored, &app,
                     [&out](const QString &sReportID, const QString &sTimeCode) {
                         out << "stored " << sReportID << ' ' << sTimeCode << Qt::endl;
                     });

    const QPointer<TLoggingThread> worker = new TLoggingThread(0, settings, controller.udpPort(),
                                                               controller.rSessionInfo());
    controller.attachWorker(worker);
    // After the controller's own reaction to the same report.
    QObject::connect(
        worker, &ILoggingWorker::statusReported, &app,
        [&controller, started = false](int code) mutable {
            if (code == ThreadReport::Ready && !std::exchange(started, true))
                controller.startLogging();
        },
        Qt::QueuedConnection);
    // The worker deletes itself when its connection has ended.
    QObject::connect(worker, &QObject::destroyed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&termination, &TerminationRequests::requested, &app, [&controller, &worker, &err] {
        err << "Terminated: ending the session." << Qt::endl;
        if (!worker) {
            QCoreApplication::quit();
            return;
        }
        controller.disconnectWorker();
        QTimer::singleShot(kStopWaitMs, QCoreApplication::instance(), &QCoreApplication::quit);
    });
    const int result = app.exec();
    // A worker that did not finish in time is stopped and joined here.
    delete worker.data();
    controller.finishStorage();
    return result;
}

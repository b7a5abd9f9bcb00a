// vexo-headless-logger: one logging session without a window. It wires the settings,
// the session database, the logging controller and the logging worker exactly as
// the main window does (finishing the sessions a killed run left in the file), or
// logs into a database server (--server) through the writer's local spool, so that a
// server that is away loses nothing,
// connects to the instrument given on the command line or chosen from a settings file
// of the window (LoggerOptions), starts logging as soon as the worker is ready and
// logs until it is killed or the connection ends. Every sample whose database insert
// has returned (on a server: the server has committed it) is printed as
// "stored <report id> <timecode>" on its own flushed line, so a test that kills the
// process knows which samples the database must hold. SIGTERM or
// SIGINT (Ctrl-C) end it as the window's Disconnect does: every sample received is
// stored, then the session's end and its seal, the instrument stops logging, and the
// program exits with 0. A connection that fails or ends by itself exits with 1, so
// that a service manager starts the logger again
// (packaging/vexo-headless-logger@.service). A logger that stored no sample in its
// file, or left rows in a recovery file, says so and does not exit with 0; so does one
// that ends with rows its server did not take (it is away or does not answer) waiting
// in the local spool: the end waits a few seconds for a server at most, whatever it
// does, well within the service's stop time-out.

#include "access/CurrentStore.h"
#include "capture/LoggingController.h"
#include "capture/LoggingThread.h"
#include "core/ApplicationLog.h"
#include "instrument/ComPortMapping.h"
#include "settings/SettingsFile.h"
#include "settings/StoredPasswords.h"
#include "store/dbSQLite.h"

#include "LoggerOptions.h"
#include "TerminationRequests.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <QTimer>

#include <utility>

namespace {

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
    QString deviceForPort(int port) const override { return port == LoggerOptions::kDevicePort ? m_device : QString(); }

private:
    QString m_device;
};

// Where the worker connects, for the log.
QString describe(const TInstrumentInfo &instrument, const QString &sDevice)
{
    const QString sWhere = !sDevice.isEmpty() ? sDevice
                           : instrument.bComPort
                               ? QStringLiteral("COM%1").arg(instrument.iPort)
                               : QStringLiteral("%1 port %2").arg(instrument.sHostName).arg(instrument.iPort);
    return instrument.sInstrumentName.isEmpty()
               ? sWhere
               : QStringLiteral("\"%1\" at %2").arg(instrument.sInstrumentName, sWhere);
}

LogLevel levelOf(TLoggingController::MessageKind kind)
{
    switch (kind) {
    case TLoggingController::MessageKind::Information:
        return LogLevel::Notice;
    case TLoggingController::MessageKind::Warning:
        return LogLevel::Warning;
    case TLoggingController::MessageKind::Error:
        break;
    }
    return LogLevel::Error;
}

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
                       "Prints \"stored <report id> <timecode>\" for every sample once it is stored (on a\n"
                       "server: committed there);\n"
                       "the log goes to standard error.\n"
                       "Exit codes: 0 ended on request (SIGTERM, SIGINT) with its session stored; 1 the\n"
                       "instrument could not be reached or went away, or the database could not be opened;\n"
                       "2 bad arguments; 3 the settings file is missing or cannot be read; 4 the settings\n"
                       "file holds no such instrument, or not one that can be reached; 5 ended on request\n"
                       "with no sample stored in the database file; 6 rows the database file did not take\n"
                       "are in a recovery file, which standard error names; 7 ended on request with rows the\n"
                       "database server did not take waiting in the local spool, which standard error names;\n"
                       "the next logger of that server forwards them."));
    parser.addHelpOption();
    parser.addVersionOption();
    const LoggerOptions options(parser);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The parser's own exit code for a wrong option (1) would read as a failure worth
    // another start.
    if (!parser.parse(QCoreApplication::arguments())) {
        err << parser.errorText() << Qt::endl;
        return LoggerExit::BadArguments;
    }
    parser.process(app);

    // Every line of the log on standard error, with its writer, time and level.
    ApplicationLog log;
    QObject::connect(&log, &ApplicationLog::lineAdded, &app, [&err](const QString &line) { err << line << Qt::endl; });
    const LogSink logLine = [&log](LogLevel level, const QString &sMessage) { log.AddLog(-1, level, sMessage); };
    TLoggerSetup setup;
    TLoggerFailure failure;
    if (!options.resolve(setup, failure, logLine)) {
        err << failure.sText << Qt::endl;
        return failure.code;
    }
    TSettings &settings = setup.settings;
    const DeviceMapping mapping(setup.sDevice);
    if (!setup.sDevice.isEmpty())
        ComPortMapping::setActive(&mapping);

    // A password the window put into the desktop's secret store is fetched from there
    // first, as the window does, before anything is opened.
    const TInstrumentInfo &instrument = settings.rActiveNetworkCFG;
    if (!instrument.bComPort && !instrument.sPasswordRef.isEmpty() && instrument.sPassword.isEmpty()) {
        StoredPasswords passwords(settings, logLine);
        QEventLoop storeAnswered;
        bool bTerminated = false;
        const QMetaObject::Connection stop = QObject::connect(&termination, &TerminationRequests::requested,
                                                              &storeAnswered, [&] {
                                                                  bTerminated = true;
                                                                  storeAnswered.quit();
                                                              });
        passwords.fetch([&storeAnswered] { storeAnswered.quit(); });
        storeAnswered.exec();
        QObject::disconnect(stop);
        if (bTerminated)
            return LoggerExit::Ended;
        if (instrument.sPassword.isEmpty()) {
            err << "The password of \"" << instrument.sInstrumentName
                << "\" is kept in the desktop's secret store, which did not give it." << Qt::endl;
            return LoggerExit::NoInstrument;
        }
    }

    TdbSQLite db;
    const QString &file = setup.sDatabase;
    if (!setup.server && !QFileInfo::exists(file) && db.CreateSQLiteDB(file) != TCreateDBResult::Created) {
        err << "Cannot create " << file << ": " << db.lastError() << Qt::endl;
        return LoggerExit::Failed;
    }
    CurrentStore store;
    if (!setup.server && !store.openFile(file)) {
        err << "Cannot open " << file << ": " << store.store().lastError() << Qt::endl;
        return LoggerExit::Failed;
    }

    TLoggingController controller(settings, LiveLoggingState(settings), store, log);
    if (setup.server) {
        // Not finished here: the server's sessions without an end are mostly those other
        // loggers are logging now.
        controller.storeOnServer(*setup.server);
        logLine(LogLevel::Info, QStringLiteral("Database server: ") + setup.server->displayName());
    } else {
        controller.finishInterruptedSessions();
    }
    if (!controller.bindMessageSocket())
        return LoggerExit::Failed;
    int iStored = 0;
    QObject::connect(&controller, &TLoggingController::sampleStored, &app,
                     [&out, &iStored](const QString &sReportID, const QString &sTimeCode) {
                         ++iStored;
                         out << "stored " << sReportID << ' ' << sTimeCode << Qt::endl;
                     });
    // Rows left in a server's spools, reported at the end.
    QStringList leftInSpools;
    qint64 iLeftInSpools = 0;
    QObject::connect(
        &controller, &TLoggingController::leftInSpool, &app,
        [&leftInSpools, &iLeftInSpools](const QString &sServer, const QString &sSpoolFile, qint64 iWrites) {
            iLeftInSpools += qMax<qint64>(iWrites, 1);
            leftInSpools << (iWrites < 0 ? QStringLiteral("Not yet on the server %1: the rows in the "
                                                          "spool %2, which could not be counted; the "
                                                          "next logger of that server forwards them.")
                                               .arg(sServer, sSpoolFile)
                                         : QStringLiteral("Not yet on the server %1: %2 rows are left "
                                                          "in the spool %3; the next logger of that "
                                                          "server forwards them.")
                                               .arg(sServer)
                                               .arg(iWrites)
                                               .arg(sSpoolFile));
        });
    QString sRecoveryFile;
    int iRecovered = 0;
    QObject::connect(&controller, &TLoggingController::recoveryWritten, &app,
                     [&sRecoveryFile, &iRecovered](const QString &sFile, int iSamples) {
                         sRecoveryFile = sFile;
                         iRecovered += iSamples;
                     });
    // What the window would show in a message box: its paragraphs (a lone CR) on one line
    // as before, the lines of a text it carries (a server's error with its detail) each
    // on a line of the log of its own, so none is without the log's prefix.
    QObject::connect(&controller, &TLoggingController::messageRequested, &app,
                     [&log](TLoggingController::MessageKind kind, const QString &sText) {
                         static const QRegularExpression lineEnds(QStringLiteral("\r*\n"));
                         QStringList lines = sText.split(lineEnds);
                         for (QString &line : lines)
                             line = line.split(u'\r', Qt::SkipEmptyParts).join(u' ');
                         log.AddLog(-1, levelOf(kind), lines.join(u'\n'));
                     });

    logLine(LogLevel::Info, QStringLiteral("Instrument: ") + describe(instrument, setup.sDevice));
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
    // The worker deletes itself when its connection has ended: by request, or because
    // the instrument could not be reached or went away.
    bool bTerminating = false;
    QObject::connect(
        worker, &QObject::destroyed, &app,
        [&bTerminating] { QCoreApplication::exit(bTerminating ? LoggerExit::Ended : LoggerExit::Failed); },
        Qt::QueuedConnection);
    QObject::connect(&termination, &TerminationRequests::requested, &app, [&controller, &worker, &err, &bTerminating] {
        err << "Terminated: ending the session." << Qt::endl;
        bTerminating = true;
        if (!worker) {
            QCoreApplication::exit(LoggerExit::Ended);
            return;
        }
        controller.disconnectWorker();
        QTimer::singleShot(kStopWaitMs, QCoreApplication::instance(),
                           [] { QCoreApplication::exit(LoggerExit::Ended); });
    });

    const int result = app.exec();
    // A worker that did not finish in time is stopped and joined here.
    delete worker.data();
    controller.finishStorage();
    // A service manager and a script learn of a session that is not whole in its file
    // or on its server from the exit code, not only from the log.
    for (const QString &sLine : std::as_const(leftInSpools))
        err << sLine << Qt::endl;
    if (!sRecoveryFile.isEmpty()) {
        err << "Not stored in " << file << ": " << iRecovered << " samples and the end of their session; they are in "
            << sRecoveryFile << ". The next logger of " << file
            << ", or the window opening it, merges them back into it." << Qt::endl;
        return result == LoggerExit::Ended ? LoggerExit::LeftInRecovery : result;
    }
    // On a server, rows not yet forwarded wait in the spool for the next logger.
    if (iLeftInSpools > 0)
        return result == LoggerExit::Ended ? LoggerExit::LeftInSpool : result;
    if (!setup.server && iStored == 0) {
        err << "Nothing was stored: no sample reached " << file << "." << Qt::endl;
        return result == LoggerExit::Ended ? LoggerExit::NothingStored : result;
    }
    return result;
}

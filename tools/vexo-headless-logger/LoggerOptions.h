#pragma once

// The command line of vexo-headless-logger: the session database and the instrument
// to log from. The instrument is given by exactly one of
//   --device PATH                         a serial instrument,
//   [--host HOST] --network PORT          a network instrument (127.0.0.1 unless given),
//                                         with --user and --password,
//   --settings FILE [--instrument NAME]   the instrument a settings file of the window
//                                         selects, or its network instrument of that
//                                         name, with the credentials the file holds.
// The store is the file of --database, the server of --server, or with --settings the
// database the file last used.

#include "settings/SettingsFile.h"
#include "store/DatabaseServer.h"

#include <QCommandLineOption>
#include <QString>

#include <optional>

class QCommandLineParser;

// The program's exit codes.
namespace LoggerExit {
enum Code : int {
    // Ended on request (SIGTERM, SIGINT), its session stored.
    Ended = 0,
    // The instrument could not be reached or went away, or the database could not be
    // opened: another start may succeed.
    Failed = 1,
    BadArguments = 2,
    // The settings file is missing or cannot be read.
    BadSettings = 3,
    // The settings file holds no such instrument, or not one that can be reached.
    NoInstrument = 4,
    // Ended on request, but no sample was stored in the database file: the start failed
    // or the instrument sent nothing.
    NothingStored = 5,
    // Rows the database file did not take are in a recovery file beside it (or in the
    // documents, home or temporary folder), which standard error names.
    LeftInRecovery = 6,
    // Ended on request, but rows the database server did not take (it was away or did
    // not answer) wait in the local spool, which standard error names; the next logger of
    // that server forwards them.
    LeftInSpool = 7,
};
} // namespace LoggerExit

struct TLoggerSetup
{
    // The settings the worker and the controller run with; rActiveNetworkCFG is the
    // instrument to log from.
    TSettings settings;
    // The database file, unless the sessions go to the server.
    QString sDatabase;
    std::optional<TDatabaseServer> server;
    // The serial device of --device; empty otherwise.
    QString sDevice;
};

struct TLoggerFailure
{
    LoggerExit::Code code = LoggerExit::BadArguments;
    QString sText;
};

class LoggerOptions
{
public:
    // The COM number the device of --device is reached as.
    static constexpr int kDevicePort = 1;

    // Adds the options to the parser, which must outlive this object.
    explicit LoggerOptions(QCommandLineParser &parser);

    // After the parser has processed the command line: false with the reason when the
    // options do not name one instrument and one database file or server. Log lines of
    // the settings reader go to `log`.
    bool resolve(TLoggerSetup &setup, TLoggerFailure &failure, const TSettings::LogSink &log) const;

private:
    bool resolveSettings(TLoggerSetup &setup, TLoggerFailure &failure, const TSettings::LogSink &log) const;

    const QCommandLineParser &m_parser;
    QCommandLineOption m_database;
    QCommandLineOption m_server;
    QCommandLineOption m_device;
    QCommandLineOption m_network;
    QCommandLineOption m_host;
    QCommandLineOption m_user;
    QCommandLineOption m_password;
    QCommandLineOption m_settings;
    QCommandLineOption m_instrument;
};

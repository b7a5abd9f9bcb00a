/*
 * Declares the logger's command-line options on a Qt parser and, once the parser has run, turns
 * them into a TLoggerSetup or a TLoggerFailure with an exit code and a message. resolve checks the
 * option combinations first, then fills in the server, the database file and the active instrument
 * from --device, --network or the settings file. resolveSettings reads the settings file and picks
 * its instrument. The parser is held by reference, so it must outlive this object and must have
 * processed the arguments before resolve is called. Every failure goes through failWith.
 */
#include "LoggerOptions.h"

#include "instrument/HostName.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QStringList>

namespace {

// Default of --host, also quoted in its help text so the two always agree.
const QString kLoopback = QStringLiteral("127.0.0.1");

// Fills the out-parameter and yields false, so each check can end in a single return
// failWith(...).
bool failWith(TLoggerFailure &failure, LoggerExit::Code code, const QString &sText)
{
    failure = {code, sText};
    return false;
}

} // namespace

// Only builds the option descriptions; their values are read later through m_parser.
LoggerOptions::LoggerOptions(QCommandLineParser &parser)
    : m_parser(parser)
    , m_database(QStringLiteral("database"),
                 QStringLiteral("Session database file; created when missing. With --settings, the database the "
                                "settings file used last unless given."),
                 QStringLiteral("file"))
    , m_server(QStringLiteral("server"),
               QStringLiteral("Database server to log into instead of a file, as postgresql://user@host:port/"
                              "database[?sslmode=...]. The password comes from PGPASSWORD or ~/.pgpass, never from "
                              "the URL. While the server does not answer, the sessions wait in a local spool beside "
                              "the settings and are forwarded when it does."),
               QStringLiteral("url"))
    , m_device(QStringLiteral("device"), QStringLiteral("Serial device of the instrument."), QStringLiteral("path"))
    , m_network(QStringLiteral("network"), QStringLiteral("Telnet port of a network instrument."),
                QStringLiteral("port"))
    , m_host(QStringLiteral("host"),
             QStringLiteral("Host name or address of the network instrument of --network (default %1).").arg(kLoopback),
             QStringLiteral("host"), kLoopback)
    , m_user(QStringLiteral("user"), QStringLiteral("Network user name of --network (default operator)."),
             QStringLiteral("name"), QStringLiteral("operator"))
    , m_password(QStringLiteral("password"),
                 QStringLiteral("Network password of --network (default secret). Visible to every user of the "
                                "computer: a station keeps its passwords in a settings file instead."),
                 QStringLiteral("text"), QStringLiteral("secret"))
    , m_settings(QStringLiteral("settings"),
                 QStringLiteral("Settings file of the window (VexoLogging.INI) to take the instrument from, with "
                                "its stored credentials, and the database unless --database is given. The "
                                "instrument is the one the file selects, or the one of --instrument."),
                 QStringLiteral("file"))
    , m_instrument(QStringLiteral("instrument"),
                   QStringLiteral("Name of a network instrument of --settings, as the window lists it."),
                   QStringLiteral("name"))
{
    // Registering every option here is what lets resolve ask the parser about it; an option left
    // out would always read as not set.
    parser.addOptions(
        {m_database, m_server, m_device, m_network, m_host, m_user, m_password, m_settings, m_instrument});
}

bool LoggerOptions::resolve(TLoggerSetup &setup, TLoggerFailure &failure, const TSettings::LogSink &log) const
{
    const auto isSet = [this](const QCommandLineOption &option) { return m_parser.isSet(option); };
    // Exactly one instrument source is allowed: --device with --settings sums to 2 and fails, and
    // giving none sums to 0 and fails.
    if (int(isSet(m_device)) + int(isSet(m_network)) + int(isSet(m_settings)) != 1)
        return failWith(failure, LoggerExit::BadArguments,
                        QStringLiteral("Give one of --device, --network or --settings; see --help."));
    if (isSet(m_instrument) && !isSet(m_settings))
        return failWith(failure, LoggerExit::BadArguments,
                        QStringLiteral("--instrument names an instrument of --settings."));
    // --host, --user and --password have defaults, so isSet reports only whether they were typed;
    // a default alone never trips these checks.
    if (isSet(m_host) && !isSet(m_network))
        return failWith(failure, LoggerExit::BadArguments, QStringLiteral("--host goes with --network."));
    if ((isSet(m_user) || isSet(m_password)) && !isSet(m_network))
        return failWith(failure, LoggerExit::BadArguments,
                        QStringLiteral("--user and --password go with --network; a settings file holds the "
                                       "credentials of its instruments."));

    if (isSet(m_database) && isSet(m_server))
        return failWith(failure, LoggerExit::BadArguments, QStringLiteral("Give --database or --server, not both."));
    // The URL is parsed up front, so a malformed --server fails with BadArguments before any
    // settings file is read.
    if (isSet(m_server)) {
        TDatabaseServer server;
        QString sError;
        if (!TDatabaseServer::fromUrl(m_parser.value(m_server), server, sError))
            return failWith(failure, LoggerExit::BadArguments, QStringLiteral("--server: ") + sError);
        setup.server = server;
    }
    // Empty when --database is absent; with --settings, resolveSettings may still fill it from the
    // file.
    setup.sDatabase = m_parser.value(m_database);
    TInstrumentInfo &instrument = setup.settings.rActiveNetworkCFG;
    if (isSet(m_device)) {
        setup.sDevice = m_parser.value(m_device);
        // A serial instrument is addressed as COM port kDevicePort, and the device path itself is
        // kept in sDevice.
        instrument.bComPort = true;
        instrument.iPort = kDevicePort;
    } else if (isSet(m_network)) {
        bool bNumber = false;
        const int iPort = m_parser.value(m_network).toInt(&bNumber);
        // bNumber catches text that is not a number; a number outside 1..65535, such as "0" or
        // "70000", is rejected as well.
        if (!bNumber || iPort < 1 || iPort > 65535)
            return failWith(
                failure, LoggerExit::BadArguments,
                QStringLiteral("--network: \"%1\" is no port number (1 to 65535).").arg(m_parser.value(m_network)));
        const QString sHost = m_parser.value(m_host);
        if (!HostName::isValid(sHost))
            return failWith(failure, LoggerExit::BadArguments,
                            QStringLiteral("--host: \"%1\" is no host name or address.").arg(sHost));
        instrument.sHostName = sHost;
        instrument.iPort = iPort;
        // When unset, these yield the defaults operator and secret.
        instrument.sUserName = m_parser.value(m_user);
        instrument.sPassword = m_parser.value(m_password);
    } else if (!resolveSettings(setup, failure, log)) {
        return false;
    }
    // Checked last because the settings file may have supplied the database.
    if (setup.sDatabase.isEmpty() && !setup.server)
        return failWith(failure, LoggerExit::BadArguments,
                        isSet(m_settings)
                            ? QStringLiteral("The settings file names no database; give --database or --server.")
                            : QStringLiteral("Give --database or --server; see --help."));
    return true;
}

bool LoggerOptions::resolveSettings(TLoggerSetup &setup, TLoggerFailure &failure, const TSettings::LogSink &log) const
{
    const QString sINI = m_parser.value(m_settings);
    // Reading a missing file gives the defaults, which name no instrument a station
    // meant: a mistyped path is told as such.
    const QFileInfo info(sINI);
    if (!info.exists())
        return failWith(failure, LoggerExit::BadSettings,
                        QStringLiteral("The settings file %1 does not exist.").arg(sINI));
    // isFile rejects a directory or another non-regular path; a failing ReadIni gets the same
    // message and BadSettings.
    if (!info.isFile() || !setup.settings.ReadIni(sINI, 0, log))
        return failWith(failure, LoggerExit::BadSettings,
                        QStringLiteral("Cannot read the settings file %1.").arg(sINI));

    TInstrumentInfo &instrument = setup.settings.rActiveNetworkCFG;
    // Collects every valid network instrument with exactly that name and lists all valid names for
    // the error text; invalid entries count for neither.
    if (m_parser.isSet(m_instrument)) {
        const QString sName = m_parser.value(m_instrument);
        QStringList known;
        QList<TInstrumentInfo> named;
        for (const TInstrumentInfo &entry : std::as_const(setup.settings.aNetworkInstruments)) {
            if (!entry.bValid)
                continue;
            known.append(QLatin1Char('"') + entry.sInstrumentName + QLatin1Char('"'));
            if (entry.sInstrumentName == sName)
                named.append(entry);
        }
        // The name must match exactly once: no match, or several matches as checked below, both
        // give NoInstrument.
        if (named.isEmpty())
            return failWith(failure, LoggerExit::NoInstrument,
                            QStringLiteral("The settings file %1 has no network instrument named \"%2\" (it has: %3).")
                                .arg(sINI, sName, known.isEmpty() ? QStringLiteral("none") : known.join(u", ")));
        if (named.size() > 1)
            return failWith(failure, LoggerExit::NoInstrument,
                            QStringLiteral("The settings file %1 has %2 network instruments named \"%3\"; rename "
                                           "them in the window.")
                                .arg(sINI)
                                .arg(named.size())
                                .arg(sName));
        // The chosen entry replaces the active instrument, and its logging status is reset to
        // disconnected.
        instrument = named.first();
        instrument.iLoggingStatus = lsDisconnected;
    } else if (instrument.iPort == 0) {
        return failWith(failure, LoggerExit::NoInstrument,
                        QStringLiteral("The settings file %1 selects no instrument; give --instrument.").arg(sINI));
    }
    // A serial instrument needs no host; a network one needs a valid host, whether it was chosen
    // by name or by the file.
    if (!instrument.bComPort && !HostName::isValid(instrument.sHostName))
        return failWith(failure, LoggerExit::NoInstrument,
                        QStringLiteral("The instrument \"%1\" of %2 has no valid host: \"%3\".")
                            .arg(instrument.sInstrumentName, sINI, instrument.sHostName));
    // A --database or --server given on the command line wins over the database the file names.
    if (setup.sDatabase.isEmpty() && !setup.server)
        setup.sDatabase = setup.settings.sDatabaseFileName;
    return true;
}

/*
 * Turns the simulator's command line into a SimulatorConfig, or into an exit code when the program
 * should stop instead. parse registers every option with QCommandLineParser and answers --help and
 * --version itself. It then fills a default-constructed configuration in stages: the numbers, the
 * network switch, the network-only options, the Latin-1 texts, the USB serial, the firmware pair,
 * the start timecode, the speed, the faults and the fault address. A bad value in any stage prints
 * one line to standard error and gives nullopt with exit code 2. The stages after the network
 * switch read config.network, so options and faults are accepted or refused by mode.
 */
#include "SimulatorOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace SimulatorOptions {

namespace {

// The help text printed above the option list; parse hands it to setApplicationDescription through
// QString::fromLatin1, so it must keep to Latin-1 characters.
const char kDescription[] =
    "Simulates one loudness meter for testing the instrument links, without hardware.\n"
    "\n"
    "Serial mode (the default) serves the instrument on a pseudo-terminal and prints\n"
    "the terminal's device path as the first line of standard output. Network mode\n"
    "(--network) serves a network instrument over Telnet on 127.0.0.1 and prints\n"
    "\"127.0.0.1:<port>\" as the first line instead. Either way the instrument is\n"
    "served until the program is terminated.\n"
    "\n"
    "The serial instrument answers command mode (\"@AT+++\", \"@AT---\"), the status\n"
    "record, version line, flash identity, EEPROM bytes 0x40/0x41 (the software\n"
    "package), memory reads of a synthetic memory map, DSP commands (screen switching,\n"
    "vectors: 14 stops the measurement, 13 starts a stopped one and otherwise toggles\n"
    "pause (data lines then carry frames \"01\"), 62 starts it), the clock,\n"
    "and logging start and stop. Which way logging starts follows the model: hardware\n"
    "identities of the model table (0xD0-0xD3, 0xDC-0xDF) are memory-mapped models\n"
    "started with \"@ATLogStart\"; any other identity is a text-command model started\n"
    "with \".SP15,18\" (reply \"OK\", then after 200 ms the initialization line\n"
    "\"I;0;1;1;0;3;-70;30;5;0;1;\") and stopped with \".SP15,19\". While logging, one\n"
    "data line \"L;hh:mm:ss:ff;channel;peak;max;min;integrated;\" per second of\n"
    "timecode.\n"
    "\n"
    "The network instrument negotiates Telnet options as a Unix telnetd does, prompts\n"
    "\"login: \" and \"Password: \", and answers the right credentials (--user,\n"
    "--password) with the banner \"Serial Number: <--serial, five digits>\" CR LF\n"
    "\"Unit Name.: <--unit-name>\" LF CR; wrong ones get the same banner, then the\n"
    "connection closes. The credentials and the unit name travel in Latin-1, one byte a\n"
    "character, as an instrument's do. After the login it is a text-command instrument:\n"
    "\".SP15,18\" and \".SP15,19\" as above, each command closed by CR, CR LF or CR NUL,\n"
    "and no \"@AT\" commands. One client at a time; when its connection closes, logging\n"
    "stops. The data lines come from the same generator in both modes\n"
    "(--start-timecode, --speed, --seed).\n"
    "\n"
    "Memory map: presets 0-5 with 7, 8 or 9 sub-records; sub-record 5 of preset p\n"
    "holds peak mode 0, capture 0, scale 1, reference 1, window 2, gate -10.0,\n"
    "reference level -(23.0 + p/10), meter peak -1.0, peak bar 0.0, filter 1, gate\n"
    "mode 0; sub-record 6 holds 1, 2, 2, 0, 3, -8.0, -(18.0 + p/10), -2.0, -0.5, 2, 1.\n"
    "\n"
    "Faults (--fault, repeatable). Serial mode: silent (answers nothing), bad-checksum\n"
    "(status record with a wrong checksum), no-eeprom (EEPROM reads unanswered),\n"
    "no-version (version request unanswered), short-read (memory reads send half their\n"
    "data and no trailer), bad-trailer (memory reads close with \"OK\" CR LF instead of\n"
    "\"OK\" LF CR); with --fault-address A those two hit only the memory reads that start\n"
    "at address A. Text-command models in either mode: init-with-ok (the initialization\n"
    "line comes in the same write as the \"OK\" of \".SP15,18\"). Memory-mapped models:\n"
    "no-logstop-ack (\"@ATLogStop\" goes unanswered). Network mode: refuse-login (the\n"
    "banner, then the connection closes,\n"
    "whatever the credentials), no-prompt (the connection is accepted and the options\n"
    "negotiated, but no prompt ever comes), slow-handshake (for 2 s after the start no\n"
    "TCP handshake is answered; a connect attempt completes when the system retries\n"
    "it after that). Both modes: --stall-after N (after N data\n"
    "lines the instrument goes silent for good; a network connection stays open).\n"
    "Network mode: --drop-after N (each connection is closed after its N-th data line).";

// Reads an unsigned number no larger than maximum, writing value only on success. Base 0 follows
// the C convention, so "0x1F" gives 31 and "010" gives 8. Text that is empty, signed, not a number
// or above maximum gives false; for example --hwid 0x100 is 256, above 255, and is refused.
bool readNumber(const QString &text, quint32 maximum, quint32 &value)
{
    bool ok = false;
    // toUInt sets ok to false on anything it cannot read as a whole unsigned number, including
    // overflow of quint32.
    const quint32 parsed = text.toUInt(&ok, 0);
    if (!ok || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

} // namespace

// Leaves exitCode untouched when it returns a configuration; sets it to 0 for help or version and
// to 2 for any error.
std::optional<SimulatorConfig> parse(const QStringList &arguments, int &exitCode)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption hwid(QStringLiteral("hwid"),
                                  QStringLiteral("Hardware identity byte (decimal or 0x..; default 0xDE)."),
                                  QStringLiteral("n"));
    const QCommandLineOption usbSerial(
        QStringLiteral("usb-serial"),
        QStringLiteral(
            "USB serial number, 12 characters (default VX0000012345; \"000B3C...\" marks the older series)."),
        QStringLiteral("text"));
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Serial number 0-65535 (default 1234)."),
                                    QStringLiteral("n"));
    const QCommandLineOption package(QStringLiteral("package"),
                                     QStringLiteral("Software package number 0-65535 (default 15)."),
                                     QStringLiteral("n"));
    const QCommandLineOption firmware(QStringLiteral("firmware"),
                                      QStringLiteral("Firmware version major.minor (default 2.17)."),
                                      QStringLiteral("major.minor"));
    const QCommandLineOption fpga(QStringLiteral("fpga"), QStringLiteral("FPGA version 0-255 (default 9)."),
                                  QStringLiteral("n"));
    const QCommandLineOption preset(QStringLiteral("preset"),
                                    QStringLiteral("Preset in use, byte 14 of the power-up configuration (default 2)."),
                                    QStringLiteral("n"));
    const QCommandLineOption active(QStringLiteral("display-active"),
                                    QStringLiteral("Active field of the display record (default 1)."),
                                    QStringLiteral("n"));
    const QCommandLineOption screen(
        QStringLiteral("screen"),
        QStringLiteral("Screen number shown at start; 3 or 5 make a start refuse (default 1)."), QStringLiteral("n"));
    const QCommandLineOption start(
        QStringLiteral("start-timecode"),
        QStringLiteral("Timecode of the first data line, hh:mm:ss:ff (default 10:00:00:00)."),
        QStringLiteral("timecode"));
    const QCommandLineOption speed(QStringLiteral("speed"),
                                   QStringLiteral("Seconds of timecode per second of real time, above 0 (default 1)."),
                                   QStringLiteral("factor"));
    const QCommandLineOption seed(
        QStringLiteral("seed"), QStringLiteral("Seed of the level generator; equal seeds give equal data (default 1)."),
        QStringLiteral("n"));
    const QCommandLineOption fault(
        QStringLiteral("fault"),
        QStringLiteral("Misbehave: silent, bad-checksum, no-eeprom, no-version, short-read or bad-trailer (serial); "
                       "init-with-ok (text command); no-logstop-ack (memory-mapped); refuse-login, no-prompt or "
                       "slow-handshake (network)."),
        QStringLiteral("kind"));
    const QCommandLineOption faultAddress(
        QStringLiteral("fault-address"),
        QStringLiteral("Serial: short-read and bad-trailer hit only memory reads starting at this address."),
        QStringLiteral("address"));
    const QCommandLineOption stall(QStringLiteral("stall-after"),
                                   QStringLiteral("Go silent for good after this many data lines."),
                                   QStringLiteral("lines"));
    const QCommandLineOption network(
        QStringLiteral("network"),
        QStringLiteral("Serve a network instrument over Telnet on 127.0.0.1 instead of a serial one."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Network: TCP port 1-65535 on 127.0.0.1 (default: a free port)."),
                                  QStringLiteral("n"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Network: user name the login accepts (default operator)."),
                                  QStringLiteral("name"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("Network: password the login accepts (default secret)."),
                                      QStringLiteral("text"));
    const QCommandLineOption unitName(QStringLiteral("unit-name"),
                                      QStringLiteral("Network: unit name in the banner (default \"Vexo Simulator\")."),
                                      QStringLiteral("name"));
    const QCommandLineOption drop(
        QStringLiteral("drop-after"),
        QStringLiteral("Network: close each connection after this many data lines, at least 1."),
        QStringLiteral("lines"));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Write the traffic to standard error."));
    // Every option must be registered before parse, or the parser reports it as unknown and the
    // whole command line is refused.
    parser.addOptions({hwid,   usbSerial, serial,   package,  firmware, fpga,         preset, active,
                       screen, start,     speed,    seed,     fault,    faultAddress, stall,  network,
                       port,   user,      password, unitName, drop,     verbose});

    QTextStream err(stderr);
    // Shared exit for every bad value: one line to standard error, exit code 2, no configuration.
    const auto fail = [&](const QString &message) {
        err << message << Qt::endl;
        exitCode = 2;
        return std::nullopt;
    };
    // Unknown options and options missing their value end here, with the parser's own message.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        exitCode = 0;
        return std::nullopt;
    }
    // The name and VEXO_VERSION_STRING are joined by the compiler, so the macro must expand to a
    // string literal.
    if (parser.isSet(QStringLiteral("version"))) {
        QTextStream(stdout) << "vexo-instrument-sim " VEXO_VERSION_STRING << Qt::endl;
        exitCode = 0;
        return std::nullopt;
    }

    // Starts from the defaults in SimulatorConfig; every option not given keeps its default, such
    // as -1 for stall-after and drop-after.
    SimulatorConfig config;
    quint32 value = 0;
    // Reads one numeric option into a field of any width. An option that is not set counts as
    // success and leaves the field alone. The cast narrows to the field's own type, which cannot
    // lose bits because the maximum passed matches that type: 255 for a quint8, 65535 for a
    // quint16, 0x7FFFFFFF for an int.
    const auto number = [&](const QCommandLineOption &option, quint32 maximum, auto &target) {
        if (!parser.isSet(option))
            return true;
        if (!readNumber(parser.value(option), maximum, value))
            return false;
        target = static_cast<std::remove_reference_t<decltype(target)>>(value);
        return true;
    };
    // The checks run left to right and stop at the first failure. The last two run after the
    // numbers are read: an explicit --port 0 is refused although 0 is the default meaning a free
    // port, and --drop-after 0 is refused because a connection must carry at least one line.
    if (!number(hwid, 255, config.hwid) || !number(serial, 65535, config.serialNo)
        || !number(package, 65535, config.softwarePackage) || !number(fpga, 255, config.fpgaVersion)
        || !number(preset, 255, config.presetInUse) || !number(active, 65535, config.displayActive)
        || !number(screen, 65535, config.screen) || !number(seed, 0xFFFFFFFFu, config.seed)
        || !number(stall, 0x7FFFFFFF, config.stallAfter) || !number(port, 65535, config.port)
        || !number(drop, 0x7FFFFFFF, config.dropAfter) || (parser.isSet(port) && config.port == 0)
        || (parser.isSet(drop) && config.dropAfter < 1))
        return fail(QStringLiteral("A number is missing or out of range; see --help."));
    // Set before the loop below and before the fault list, both of which depend on the mode.
    config.network = parser.isSet(network);
    // The network-only options are refused in serial mode, and the message names the first name of
    // the option given, such as "--port needs --network."
    for (const QCommandLineOption *option : {&port, &user, &password, &unitName, &drop}) {
        if (!config.network && parser.isSet(*option))
            return fail(QStringLiteral("--%1 needs --network.").arg(option->names().constFirst()));
    }
    // The login reads one line per credential, and the banner's unit name ends at its
    // line end: none of them can hold one. An instrument holds them in Latin-1, so a
    // character beyond it has no byte to be sent as.
    const auto text = [&](const QCommandLineOption &option, QByteArray &target) {
        // An option that is not set leaves the default text in place.
        if (!parser.isSet(option))
            return true;
        const QString value = parser.value(option);
        // Checked before toLatin1, which has no byte for a character above 0xFF.
        if (value.contains(u'\r') || value.contains(u'\n')
            || std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() > 0xFF; }))
            return false;
        target = value.toLatin1();
        return true;
    };
    if (!text(user, config.userName) || !text(password, config.password) || !text(unitName, config.unitName))
        return fail(
            QStringLiteral("--user, --password and --unit-name cannot hold a line end or a character beyond Latin-1."));
    // Longer text is cut to its first 12 bytes, so "VX00000123456789" becomes "VX0000012345";
    // shorter text is kept as it is.
    if (parser.isSet(usbSerial))
        config.usbSerial = parser.value(usbSerial).toLatin1().left(12);
    if (parser.isSet(firmware)) {
        // Exactly one dot: "2.17" gives major 2 and minor 17, while "2" or "2.17.1" is refused;
        // each part goes through readNumber, so hex like "0x2" is read too.
        const QStringList parts = parser.value(firmware).split(QLatin1Char('.'));
        quint32 major = 0;
        quint32 minor = 0;
        if (parts.size() != 2 || !readNumber(parts[0], 255, major) || !readNumber(parts[1], 255, minor))
            return fail(QStringLiteral("--firmware needs major.minor, each 0-255."));
        config.firmwareMajor = static_cast<quint8>(major);
        config.firmwareMinor = static_cast<quint8>(minor);
    }
    if (parser.isSet(start)) {
        // Only the shape is checked, two digits in each of four colon-separated fields; the
        // digits' ranges are not.
        static const QRegularExpression timecode(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d$"));
        if (!timecode.match(parser.value(start)).hasMatch())
            return fail(QStringLiteral("--start-timecode needs hh:mm:ss:ff."));
        config.startTimecode = parser.value(start);
    }
    if (parser.isSet(speed)) {
        bool ok = false;
        // The value is stored before it is checked, which is harmless because a failure discards
        // the whole configuration.
        config.speed = parser.value(speed).toDouble(&ok);
        if (!ok || config.speed <= 0)
            return fail(QStringLiteral("--speed needs a number above 0."));
    }
    // --fault may be repeated; each kind sets one flag, and naming a kind twice just sets it
    // again. An unknown kind, or one whose mode condition does not hold, ends the parse.
    for (const QString &kind : parser.values(fault)) {
        if (kind == QLatin1String("silent"))
            config.silent = true;
        else if (kind == QLatin1String("bad-checksum"))
            config.badChecksum = true;
        else if (kind == QLatin1String("no-eeprom"))
            config.noEeprom = true;
        else if (kind == QLatin1String("no-version"))
            config.noVersion = true;
        else if (kind == QLatin1String("short-read"))
            config.shortRead = true;
        else if (kind == QLatin1String("bad-trailer"))
            config.badTrailer = true;
        else if (kind == QLatin1String("init-with-ok"))
            config.initWithOk = true;
        else if (kind == QLatin1String("no-logstop-ack") && !config.network)
            config.noLogStopAck = true;
        else if (kind == QLatin1String("refuse-login") && config.network)
            config.refuseLogin = true;
        else if (kind == QLatin1String("slow-handshake") && config.network)
            config.slowHandshake = true;
        else if (kind == QLatin1String("no-prompt") && config.network)
            config.noPrompt = true;
        else
            return fail(QStringLiteral("Unknown fault \"%1\" for this mode; see --help.").arg(kind));
    }
    // The address is accepted only in serial mode; readNumber allows the whole quint32 range,
    // which fits in the qint64 field, so the -1 meaning every read cannot be given.
    if (parser.isSet(faultAddress)) {
        quint32 address = 0;
        if (config.network || !readNumber(parser.value(faultAddress), 0xFFFFFFFFu, address))
            return fail(QStringLiteral("--fault-address needs a serial instrument and an address."));
        config.faultAddress = address;
    }
    // Last step: every check has passed, so the configuration is complete.
    config.verbose = parser.isSet(verbose);
    return config;
}

} // namespace SimulatorOptions

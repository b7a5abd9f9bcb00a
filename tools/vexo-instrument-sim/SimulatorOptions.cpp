#include "SimulatorOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTextStream>

namespace SimulatorOptions {

namespace {

const char kDescription[] =
    "Simulates one loudness meter on a pseudo-terminal for testing the serial link.\n"
    "Prints the terminal's device path as the first line of standard output, then\n"
    "serves the instrument until it is terminated.\n"
    "\n"
    "The instrument answers command mode (\"@AT+++\", \"@AT---\"), the status record,\n"
    "version line, flash identity, EEPROM bytes 0x40/0x41 (the software package),\n"
    "memory reads of a synthetic memory map, DSP commands (screen switching, vectors;\n"
    "vector 13 toggles pause: data lines then carry frames \"01\"), the clock, and\n"
    "logging start and stop. Which way logging starts follows the model: hardware\n"
    "identities of the model table (0xD0-0xD3, 0xDC-0xDF) are memory-mapped models\n"
    "started with \"@ATLogStart\"; any other identity is a text-command model started\n"
    "with \".SP15,18\" (reply \"OK\", then after 200 ms the initialization line\n"
    "\"I;0;1;1;0;3;-70;30;5;0;1;\") and stopped with \".SP15,19\". While logging, one\n"
    "data line \"L;hh:mm:ss:ff;channel;peak;max;min;integrated;\" per second of\n"
    "timecode.\n"
    "\n"
    "Memory map: presets 0-5 with 7, 8 or 9 sub-records; sub-record 5 of preset p\n"
    "holds peak mode 0, capture 0, scale 1, reference 1, window 2, gate -10.0,\n"
    "reference level -(23.0 + p/10), meter peak -1.0, peak bar 0.0, filter 1, gate\n"
    "mode 0; sub-record 6 holds 1, 2, 2, 0, 3, -8.0, -(18.0 + p/10), -2.0, -0.5, 2, 1.\n"
    "\n"
    "Faults (--fault, repeatable): silent (answers nothing), bad-checksum (status\n"
    "record with a wrong checksum), no-eeprom (EEPROM reads unanswered), no-version\n"
    "(version request unanswered), short-read (memory reads send half their data and\n"
    "no trailer), bad-trailer (memory reads close with \"OK\" CR LF instead of \"OK\"\n"
    "LF CR).";

bool readNumber(const QString &text, quint32 maximum, quint32 &value)
{
    bool ok = false;
    const quint32 parsed = text.toUInt(&ok, 0);
    if (!ok || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

} // namespace

std::optional<SimulatorConfig> parse(const QStringList &arguments, int &exitCode)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addHelpOption();
    const QCommandLineOption hwid(QStringLiteral("hwid"), QStringLiteral("Hardware identity byte (decimal or 0x..; default 0xDE)."), QStringLiteral("n"));
    const QCommandLineOption usbSerial(QStringLiteral("usb-serial"), QStringLiteral("USB serial number, 12 characters (default VX0000012345; \"000B3C...\" marks the older series)."), QStringLiteral("text"));
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Serial number 0-65535 (default 1234)."), QStringLiteral("n"));
    const QCommandLineOption package(QStringLiteral("package"), QStringLiteral("Software package number 0-65535 (default 15)."), QStringLiteral("n"));
    const QCommandLineOption firmware(QStringLiteral("firmware"), QStringLiteral("Firmware version major.minor (default 2.17)."), QStringLiteral("major.minor"));
    const QCommandLineOption fpga(QStringLiteral("fpga"), QStringLiteral("FPGA version 0-255 (default 9)."), QStringLiteral("n"));
    const QCommandLineOption preset(QStringLiteral("preset"), QStringLiteral("Preset in use, byte 14 of the power-up configuration (default 2)."), QStringLiteral("n"));
    const QCommandLineOption active(QStringLiteral("display-active"), QStringLiteral("Active field of the display record (default 1)."), QStringLiteral("n"));
    const QCommandLineOption screen(QStringLiteral("screen"), QStringLiteral("Screen number shown at start; 3 or 5 make a start refuse (default 1)."), QStringLiteral("n"));
    const QCommandLineOption start(QStringLiteral("start-timecode"), QStringLiteral("Timecode of the first data line, hh:mm:ss:ff (default 10:00:00:00)."), QStringLiteral("timecode"));
    const QCommandLineOption speed(QStringLiteral("speed"), QStringLiteral("Seconds of timecode per second of real time, above 0 (default 1)."), QStringLiteral("factor"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the level generator; equal seeds give equal data (default 1)."), QStringLiteral("n"));
    const QCommandLineOption fault(QStringLiteral("fault"), QStringLiteral("Misbehave: silent, bad-checksum, no-eeprom, no-version, short-read or bad-trailer."), QStringLiteral("kind"));
    const QCommandLineOption stall(QStringLiteral("stall-after"), QStringLiteral("Go silent for good after this many data lines."), QStringLiteral("lines"));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Write the traffic to standard error."));
    parser.addOptions({hwid, usbSerial, serial, package, firmware, fpga, preset, active, screen, start, speed, seed, fault, stall, verbose});

    QTextStream err(stderr);
    const auto fail = [&](const QString &message) {
        err << message << Qt::endl;
        exitCode = 2;
        return std::nullopt;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        exitCode = 0;
        return std::nullopt;
    }

    SimulatorConfig config;
    quint32 value = 0;
    const auto number = [&](const QCommandLineOption &option, quint32 maximum, auto &target) {
        if (!parser.isSet(option))
            return true;
        if (!readNumber(parser.value(option), maximum, value))
            return false;
        target = static_cast<std::remove_reference_t<decltype(target)>>(value);
        return true;
    };
    if (!number(hwid, 255, config.hwid) || !number(serial, 65535, config.serialNo)
        || !number(package, 65535, config.softwarePackage) || !number(fpga, 255, config.fpgaVersion)
        || !number(preset, 255, config.presetInUse) || !number(active, 65535, config.displayActive)
        || !number(screen, 65535, config.screen) || !number(seed, 0xFFFFFFFFu, config.seed)
        || !number(stall, 0x7FFFFFFF, config.stallAfter))
        return fail(QStringLiteral("A number is missing or out of range; see --help."));
    if (parser.isSet(usbSerial))
        config.usbSerial = parser.value(usbSerial).toLatin1().left(12);
    if (parser.isSet(firmware)) {
        const QStringList parts = parser.value(firmware).split(QLatin1Char('.'));
        quint32 major = 0;
        quint32 minor = 0;
        if (parts.size() != 2 || !readNumber(parts[0], 255, major) || !readNumber(parts[1], 255, minor))
            return fail(QStringLiteral("--firmware needs major.minor, each 0-255."));
        config.firmwareMajor = static_cast<quint8>(major);
        config.firmwareMinor = static_cast<quint8>(minor);
    }
    if (parser.isSet(start)) {
        static const QRegularExpression timecode(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d$"));
        if (!timecode.match(parser.value(start)).hasMatch())
            return fail(QStringLiteral("--start-timecode needs hh:mm:ss:ff."));
        config.startTimecode = parser.value(start);
    }
    if (parser.isSet(speed)) {
        bool ok = false;
        config.speed = parser.value(speed).toDouble(&ok);
        if (!ok || config.speed <= 0)
            return fail(QStringLiteral("--speed needs a number above 0."));
    }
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
        else
            return fail(QStringLiteral("Unknown fault \"%1\"; see --help.").arg(kind));
    }
    config.verbose = parser.isSet(verbose);
    return config;
}

} // namespace SimulatorOptions

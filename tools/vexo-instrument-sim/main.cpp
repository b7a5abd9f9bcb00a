// vexo-instrument-sim: a simulated loudness meter on a pseudo-terminal, or as a
// network instrument on 127.0.0.1 (see --help).

#include "InstrumentSimulator.h"
#include "PtyTransport.h"
#include "SimulatorOptions.h"
#include "TelnetTransport.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Wires the instrument to its transport and prints where a client reaches it.
template <typename Transport>
void serve(InstrumentSimulator &instrument, Transport &transport, const QString &address)
{
    // The sink holds the transport by reference, so the transport must live as long as the
    // instrument can still write; main keeps both in scope until app.exec returns.
    instrument.setSink([&transport](const QByteArray &bytes) { transport.write(bytes); });
    QObject::connect(&transport, &Transport::received, &instrument, &InstrumentSimulator::receive);
    // Qt::endl flushes, so a process reading standard output sees the device path or address as
    // soon as serving starts.
    QTextStream(stdout) << address << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexo-instrument-sim"));

    int exitCode = 0;
    // A missing configuration means help, version or an error was already printed; exitCode holds
    // 0 or 2 accordingly.
    const std::optional<SimulatorConfig> config = SimulatorOptions::parse(QCoreApplication::arguments(), exitCode);
    if (!config)
        return exitCode;

    // Declared before either transport, so at the end of main the transport is destroyed first.
    InstrumentSimulator instrument(*config);
    if (config->network) {
        TelnetTransport transport(*config);
        if (!transport.open()) {
            QTextStream(stderr) << "Cannot listen on 127.0.0.1: " << transport.errorText() << Qt::endl;
            return 1;
        }
        // Network only: when the client's connection closes, the instrument is told, and the
        // instrument's own hangUp signal drops the connection.
        QObject::connect(&transport, &TelnetTransport::closed, &instrument, &InstrumentSimulator::linkClosed);
        QObject::connect(&instrument, &InstrumentSimulator::hangUp, &transport, &TelnetTransport::hangUp);
        serve(instrument, transport, transport.address());
        // exec runs inside this branch so that the network transport, local to it, stays alive
        // while the instrument is served.
        return app.exec();
    }

    // Serial mode: the instrument is served on a pseudo-terminal, with no closed or hang-up
    // wiring.
    PtyTransport transport;
    if (!transport.open()) {
        QTextStream(stderr) << "Cannot create a pseudo-terminal: " << transport.errorText() << Qt::endl;
        return 1;
    }
    serve(instrument, transport, transport.devicePath());
    return app.exec();
}

// vexo-instrument-sim: a simulated loudness meter on a pseudo-terminal (see --help).

#include "InstrumentSimulator.h"
#include "PtyTransport.h"
#include "SimulatorOptions.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexo-instrument-sim"));

    int exitCode = 0;
    const std::optional<SimulatorConfig> config = SimulatorOptions::parse(QCoreApplication::arguments(), exitCode);
    if (!config)
        return exitCode;

    PtyTransport transport;
    if (!transport.open()) {
        QTextStream(stderr) << "Cannot create a pseudo-terminal: " << transport.errorText() << Qt::endl;
        return 1;
    }
    InstrumentSimulator instrument(*config);
    instrument.setSink([&transport](const QByteArray &bytes) { transport.write(bytes); });
    QObject::connect(&transport, &PtyTransport::received, &instrument, &InstrumentSimulator::receive);

    QTextStream(stdout) << transport.devicePath() << Qt::endl;
    return app.exec();
}

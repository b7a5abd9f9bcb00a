/*
 * Puts the simulated instrument behind TelnetInstrumentServer, presenting the received/closed
 * signals and the write/hangUp slots that main wires to the instrument. The constructor turns the
 * configuration into server options: credentials, a banner built from the serial number and unit
 * name, at most one login fault and an optional handshake delay. Lines the server receives reach
 * the instrument with a CR added, and the server's session end is passed on as closed. open must
 * succeed before address reports the bound port.
 */
#include "TelnetTransport.h"

#include "TelnetInstrumentServer.h"

namespace {

TelnetServerOptions serverOptions(const SimulatorConfig &config)
{
    TelnetServerOptions options;
    options.aUserName = config.userName;
    options.aPassword = config.password;
    // The serial number is padded to five digits, so 1234 gives "01234"; five always suffice since
    // serialNo is at most 65535. The banner ends with LF CR rather than CR LF.
    options.aBanner = "\r\nSerial Number: " + QByteArray::number(config.serialNo).rightJustified(5, '0')
                      + "\r\nUnit Name.: " + config.unitName + "\n\r";
    // Only one login fault reaches the server: if both are set, no-prompt wins over refuse-login.
    if (config.noPrompt)
        options.fault = TelnetServerOptions::Fault::NoPrompt;
    else if (config.refuseLogin)
        options.fault = TelnetServerOptions::Fault::RefuseLogin;
    if (config.slowHandshake)
        options.iHandshakeDelayMs = 2000;
    return options;
}

} // namespace

TelnetTransport::TelnetTransport(const SimulatorConfig &config, QObject *parent)
    : QObject(parent)
    , m_server(new TelnetInstrumentServer(this))
    , m_port(config.port)
{
    m_server->setOptions(serverOptions(config));
    connect(m_server, &TelnetInstrumentServer::lineReceived, this,
            [this](const QByteArray &line) { emit received(line + '\r'); });
    connect(m_server, &TelnetInstrumentServer::sessionClosed, this, &TelnetTransport::closed);
}

bool TelnetTransport::open()
{
    // A port of 0 asks the server for a free port; on failure the server's error text is kept for
    // errorText.
    if (m_server->listen(m_port))
        return true;
    m_error = m_server->errorString();
    return false;
}

QString TelnetTransport::address() const
{
    // Reports the port actually bound, which differs from m_port when m_port is 0.
    return QStringLiteral("127.0.0.1:%1").arg(m_server->port());
}

void TelnetTransport::write(const QByteArray &bytes)
{
    m_server->sendToClients(bytes);
}

void TelnetTransport::hangUp()
{
    m_server->disconnectClients();
}

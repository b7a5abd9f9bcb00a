// The logging worker's serial link: the port claimed from the previous connection, the
// instrument identified and its memory read, the port given back at the end, and the
// model classes that decide which of the instrument's sequences the worker uses.

#include "capture/LoggingThread.h"

#include "capture/Datagram.h"
#include "capture/InstrumentCommandCodes.h"
#include "capture/SerialPortClaims.h"
#include "instrument/InstrumentModels.h"

#include <utility>

using namespace InstrumentCommandCodes;

bool TLoggingThread::connectSerialInstrument()
{
    const bool ok = connectSerial();
    const TksMeterInfo &info = COM.ksMeterInfo();
    TUDPInstrumentInfo identity;
    identity.sTypeName = info.TypeName;
    identity.iTypeNo = info.TypeNo;
    identity.iSerialNo = info.SerialNo;
    identity.iSoftwarePackage = info.SoftwarePackage;
    identity.iRunVerMajor = info.RunVerMajor;
    identity.iRunVerMinor = info.RunVerMinor;
    identity.iFPGAVersion = info.FPGAVersion;
    const QString text = Datagram::identityPayload(identity);
    sendLog(LogLevel::Info, text);
    sendDatagram(Datagram::Identity, text);
    if (ok) {
        if (!isMemoryMapped()) {
            transition(Connecting, Ready);
        } else if (COM.SendCMD(kLogStop, true)) {
            InstrumentMemory.InitLogging();
            transition(Connecting, Ready);
        } else if (state() != Closing) {
            report(ThreadReport::NotLoggingCapable);
            setState(Closing);
        }
    }
    return ok;
}

bool TLoggingThread::connectSerial()
{
    COM.setPort(rActiveNetworkCFG.iPort);
    // A worker of an earlier connection may still be saying goodbye on this port.
    // A failure that the operator's disconnect caused (the waits give up then) is no
    // news to them: they have left this connection.
    const auto fail = [this](int code) {
        if (state() != Closing)
            report(code);
        return false;
    };
    m_bPortClaimed = SerialPortClaims::claim(rActiveNetworkCFG.iPort, m_timings.portWait,
                                             [this] { return state() == Closing; });
    if (!m_bPortClaimed || !COM.Open())
        return fail(ThreadReport::PortNotOpened);
    if (!COM.ConnectToMeter())
        return fail(ThreadReport::NoInstrument);
    sInstrumentName = COM.ksMeterInfo().TypeName;
    iSerialNumber = COM.ksMeterInfo().SerialNo;

    if (isMemoryMapped()) {
        const bool read = InstrumentMemory.DeAllocatePresetMemory() && InstrumentMemory.ReadMainMemoryPool()
                          && InstrumentMemory.ReadScreenInfo() && InstrumentMemory.SPIReadPreset()
                          && InstrumentMemory.GetLoudnessConfig(rSessionInfo.rLoudnessSetup);
        if (!read) {
            if (state() != Closing)
                sendLog(LogLevel::Error, QStringLiteral("Main Memory Pool Read Error."));
            return fail(ThreadReport::NotLoggingCapable);
        }
    }
    if (TCCtrl.SyncRTC && isHardwareType3Or4())
        COM.SetRTC();
    COM.SetCommandMode(false);
    report(ThreadReport::Connected);
    return true;
}

void TLoggingThread::leaveSerialLink()
{
    m_bTakingLeave = true;
    COM.Close();
    if (std::exchange(m_bPortClaimed, false))
        SerialPortClaims::release(rActiveNetworkCFG.iPort);
}

// Model classes -------------------------------------------------------------------

bool TLoggingThread::isSerial() const
{
    return rActiveNetworkCFG.bComPort;
}

bool TLoggingThread::isMemoryMapped() const
{
    // A network instrument is never identified over the serial link.
    return isSerial() && InstrumentModels::isMemoryMapped(COM.ksMeterInfo().TypeNo);
}

bool TLoggingThread::isHardwareType3Or4() const
{
    return isSerial() && InstrumentModels::isHardwareType3Or4(COM.ksMeterInfo().HWID);
}

bool TLoggingThread::isHardwareType3() const
{
    return isSerial() && InstrumentModels::isHardwareType3(COM.ksMeterInfo().HWID);
}

bool TLoggingThread::usesSequenceA() const
{
    return isHardwareType3Or4() && COM.ksMeterInfo().SoftwarePackage >= kMinimumPackageForSequenceA;
}

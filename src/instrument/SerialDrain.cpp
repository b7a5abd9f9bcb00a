#include "instrument/SerialDrain.h"

#include <QSerialPort>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <termios.h>
#endif

namespace {
// 9600 baud moves about a kilobyte a second; no command is anywhere near that long.
constexpr int kWriteWaitMs = 3000;
} // namespace

bool DrainSerialOutput(QSerialPort &port)
{
    while (port.bytesToWrite() > 0) {
        if (!port.waitForBytesWritten(kWriteWaitMs))
            return false;
    }
#ifdef Q_OS_WIN
    FlushFileBuffers(port.handle());
#else
    int result;
    do {
        result = tcdrain(port.handle());
    } while (result != 0 && errno == EINTR);
#endif
    return true;
}

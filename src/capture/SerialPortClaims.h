#pragma once

// The serial ports the logging workers of this process hold. A worker told to
// disconnect keeps its port open while it sends the instrument its stop commands; a
// worker made for the same port meanwhile (Connect pressed right after Disconnect)
// waits for the port instead of failing to open it.

#include <chrono>
#include <functional>

namespace SerialPortClaims {

// Claims the port for the calling worker, waiting up to `wait` while another worker
// holds it; `cancelled` is asked every few milliseconds and ends the wait early.
// True when the port is now this worker's.
bool claim(int iPort, std::chrono::milliseconds wait, const std::function<bool()> &cancelled);
void release(int iPort);

} // namespace SerialPortClaims

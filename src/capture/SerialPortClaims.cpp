/*
 * A process-wide set of claimed serial port numbers. claim waits until the port is free, its
 * deadline passes or the caller cancels; release frees the port and wakes every waiter.
 */
#include "capture/SerialPortClaims.h"

#include <condition_variable>
#include <mutex>
#include <set>

namespace SerialPortClaims {

namespace {

constexpr std::chrono::milliseconds kCancelPoll{50};

struct Registry
{
    std::mutex lock;
    std::condition_variable released;
    std::set<int> ports;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

bool claim(int iPort, std::chrono::milliseconds wait, const std::function<bool()> &cancelled)
{
    Registry &r = registry();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock lock(r.lock);
    while (r.ports.count(iPort) != 0) {
        if (cancelled() || std::chrono::steady_clock::now() >= deadline)
            return false;
        // The wait wakes at least every 50 ms, so cancellation and the deadline are checked even
        // if no release comes; a 1000 ms wait makes about 20 checks.
        r.released.wait_for(lock, kCancelPoll);
    }
    r.ports.insert(iPort);
    return true;
}

void release(int iPort)
{
    Registry &r = registry();
    {
        const std::lock_guard lock(r.lock);
        r.ports.erase(iPort);
    }
    r.released.notify_all();
}

} // namespace SerialPortClaims

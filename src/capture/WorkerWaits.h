#pragma once

// How the logging worker waits when it polls: the number of looks a wait allows, and
// one sleep between them. The worker's thread runs no event loop, so it simply sleeps.

#include <QThread>

#include <chrono>

namespace WorkerWaits {

// How many steps fit in the total; none for a step of zero.
inline int rounds(std::chrono::milliseconds total, std::chrono::milliseconds step)
{
    return step.count() > 0 ? static_cast<int>(total / step) : 0;
}

inline void sleepFor(std::chrono::milliseconds duration)
{
    QThread::msleep(static_cast<unsigned long>(duration.count()));
}

} // namespace WorkerWaits

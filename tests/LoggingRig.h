#pragma once

// The logging worker end to end, as the application wires it: the window's side
// (settings, a real database file, the log and the logging controller with its real
// message socket), the worker, and the reports the worker posted, in order.

#include "QuickSerialTimings.h"
#include "SimulatorProcess.h"

#include "access/CurrentStore.h"
#include "capture/LoggingController.h"
#include "capture/LoggingThread.h"
#include "capture/ThreadMessages.h"
#include "core/ApplicationLog.h"
#include "instrument/ComPortMapping.h"
#include "settings/SettingsFile.h"
#include "store/dbSQLite.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace LoggingRig {

// A COM number no device stands behind.
constexpr int kMissingPort = 8;

// Waits of the worker cut down so that a time-out or a missing answer shows within
// a second or two.
inline TLoggingThreadTimings quickTimings()
{
    TLoggingThreadTimings timings;
    timings.receiveTimeout = 1500ms;
    timings.receivePoll = 20ms;
    timings.loginWait = 2000ms;
    timings.loginPoll = 50ms;
    timings.loginRefusalWait = 100ms;
    timings.initWait = 1500ms;
    timings.initPoll = 10ms;
    timings.stopCommandPause = 10ms;
    timings.startCommandPause = 20ms;
    timings.serial = quickSerialTimings();
    return timings;
}

struct Rig
{
    QTemporaryDir dir;
    TSettings settings;
    CurrentStore current;
    ApplicationLog log;
    TLoggingController controller{settings, LiveLoggingState(settings), current, log};
    QPointer<TLoggingThread> worker;
    QList<int> reports;
    QObject reportContext;

    // A worker a failed test left running must not outlive the settings it reads.
    ~Rig() { delete worker.data(); }

    bool open()
    {
        const QString file = dir.filePath(QStringLiteral("sessions.db"));
        return dir.isValid() && TdbSQLite().CreateSQLiteDB(file) == TCreateDBResult::Created && current.openFile(file)
               && controller.bindMessageSocket();
    }

    void useSerial(int port)
    {
        settings.rActiveNetworkCFG.bComPort = true;
        settings.rActiveNetworkCFG.iPort = port;
    }

    void useNetwork(quint16 port, const QString &user = QStringLiteral("operator"),
                    const QString &password = QStringLiteral("secret"))
    {
        settings.rActiveNetworkCFG.bComPort = false;
        settings.rActiveNetworkCFG.sHostName = QStringLiteral("127.0.0.1");
        settings.rActiveNetworkCFG.iPort = port;
        settings.rActiveNetworkCFG.sUserName = user;
        settings.rActiveNetworkCFG.sPassword = password;
    }

    // What the Connect button does: create the worker and attach it in one go.
    void connectInstrument(const TLoggingThreadTimings &timings = quickTimings())
    {
        worker = new TLoggingThread(0, settings, controller.udpPort(), controller.rSessionInfo(), timings);
        controller.attachWorker(worker);
        QObject::connect(
            worker, &ILoggingWorker::statusReported, &reportContext, [this](int code) { reports << code; },
            Qt::QueuedConnection);
    }

    // The reports from index from on.
    QList<int> reportsFrom(qsizetype from) const { return reports.mid(from); }

    // The reports from index from on without "closed": the worker repeats it as its
    // state, at the end of its run and when it is destroyed, and how often it does so
    // is nobody's concern. That it ends closed is (endedClosed).
    QList<int> meaningfulReports(qsizetype from = 0) const
    {
        QList<int> meaningful = reports.mid(from);
        meaningful.removeAll(int(ThreadReport::Closed));
        return meaningful;
    }
    bool endedClosed() const { return !reports.isEmpty() && reports.last() == ThreadReport::Closed; }

    TdbResultSet sessions()
    {
        controller.waitUntilWritten(std::chrono::seconds(10));
        TdbResultSet rows;
        current.store().RetreiveSessionList(rows);
        return rows;
    }

    QStringList sampleTimecodes(const QString &reportId)
    {
        controller.waitUntilWritten(std::chrono::seconds(10));
        TdbResultSet rows;
        current.store().RetreiveSessionData(reportId, {}, rows);
        QStringList timecodes;
        for (rows.first(); !rows.atEnd(); rows.next())
            timecodes << rows.text(QStringLiteral("sTimeCode"));
        return timecodes;
    }
};

inline int timecodeSeconds(const QString &timecode)
{
    return timecode.mid(0, 2).toInt() * 3600 + timecode.mid(3, 2).toInt() * 60 + timecode.mid(6, 2).toInt();
}

// The gaps in a run of timecodes that should be one second apart: each as the number
// of seconds missing; a timecode that did not advance counts as -1. Midnight wraps.
inline QList<int> timecodeGaps(const QStringList &timecodes)
{
    QList<int> gaps;
    for (qsizetype i = 1; i < timecodes.size(); ++i) {
        const int step = (timecodeSeconds(timecodes.at(i)) - timecodeSeconds(timecodes.at(i - 1)) + 86400) % 86400;
        if (step != 1)
            gaps << (step == 0 ? -1 : step - 1);
    }
    return gaps;
}

} // namespace LoggingRig

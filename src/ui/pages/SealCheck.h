#pragma once

// Checking a loaded session against its seal in the background, after its samples are
// shown: the check reads the session's rows again on a connection of its own (as
// vexo-verify does), so on a day of samples it takes a while the window must not wait
// for. It begins once the window has handled what is already queued (the samples'
// first paint among it), so that paint does not share the processor with it. One check
// is wanted at a time: starting another, or cancel(), drops the one before, whose
// result then never arrives.

#include "seal/SealVerdict.h"
#include "store/StoreLocation.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

template <typename T>
class QFutureWatcher;

class SealCheck : public QObject
{
    Q_OBJECT

public:
    // What a check found; no verdict when the store could not be read for it.
    using Outcome = std::optional<SealVerdict>;

    explicit SealCheck(QObject *parent = nullptr);

    // Checks the session with the report id in the store; checked() follows.
    void start(const StoreLocation &location, const QString &sReportID);
    // The session shown is no longer the one being checked.
    void cancel();

signals:
    void checked(const QString &sReportID, const SealCheck::Outcome &outcome);

private:
    void launch();

    QTimer m_launch;
    StoreLocation m_location;
    QString m_sReportID;
    QFutureWatcher<Outcome> *m_pending = nullptr;
};

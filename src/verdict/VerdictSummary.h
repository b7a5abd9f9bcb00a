#pragma once

// The summary a script reads: per session its information, its stored configuration,
// its statistics, its gaps and its verdict with the profile and the profile's source.
// Its form is docs/verdict-summary.schema.json; kSchemaVersion changes whenever a
// reader could be surprised by a change of form.

#include "settings/SharedRecords.h"
#include "store/SessionStatistics.h"
#include "verdict/SessionGaps.h"
#include "verdict/SessionVerdict.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

namespace VerdictSummary {

inline constexpr int kSchemaVersion = 2;

QJsonObject Session(const TSessionInfo &session, const TSessionStatistics &statistics, int iSamples,
                    const SessionGaps &gaps, const SessionVerdict &verdict);

// The whole document, indented, UTF-8.
QByteArray Document(const QList<QJsonObject> &sessions);

} // namespace VerdictSummary

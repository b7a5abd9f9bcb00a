#pragma once

// The data filter: which samples of the loaded session to keep, by a timecode
// interval and by ranges of the peak level, the short-term maximum and minimum and
// the integrated loudness, as the data filter dialog holds them (TFilterSettings).
// Every bound is inclusive and all conditions hold together. Timecodes compare as
// text, which orders them because every stored timecode and both bounds have the
// same fixed width; levels compare as numbers with the value the operator typed.

#include "settings/SettingsFile.h"
#include "store/dbSqlFilter.h"

#include <QList>
#include <optional>

namespace SampleFilter {

// One level bound of the dialog, in the order the dialog checks them: peak, loudness
// high, loudness low, integrating, each Above then Below.
struct TLevelBound
{
    bool bEnabled;
    QString sText;
    // The column it narrows and whether it is a lower bound (Above) or an upper one.
    const char *sColumn;
    bool bAbove;
    // The message shown when its text is no number.
    int iInvalidEntry;
};

QList<TLevelBound> LevelBounds(const TFilterSettings &settings);

// The condition on kst_loudness_levels; empty when nothing is switched on. A start
// after the end (an interval across midnight) keeps the samples from the start to
// midnight and from midnight to the end. Nothing when a switched-on level is no
// number.
std::optional<TSqlFilter> Build(const TFilterSettings &settings);

} // namespace SampleFilter

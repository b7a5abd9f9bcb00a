/*
 * Turns the data filter dialog's settings into one SQL condition with positional parameters. add
 * joins each clause with AND and appends its value in step with its "?", so the values list always
 * matches the placeholders in order. Build handles the timecode pair first, then walks
 * LevelBounds' eight bounds in their listed order, adding a clause for each one switched on.
 */
#include "store/SampleFilter.h"

#include "text/CatalogueRows.h"
#include "text/DecimalInput.h"

namespace SampleFilter {

namespace {

// The first clause gets no leading AND, so a filter with nothing switched on keeps an empty
// condition and no values.
void add(TSqlFilter &filter, const QString &sCondition, const QVariant &value)
{
    if (!filter.sCondition.isEmpty())
        filter.sCondition += QStringLiteral(" AND ");
    filter.sCondition += sCondition;
    filter.values.append(value);
}

} // namespace

QList<TLevelBound> LevelBounds(const TFilterSettings &s)
{
    return {
        {s.bEnablePeakOver, s.sPeakOver, "fInstantaneousPeak", true, Catalogue::InvalidPeakLevel},
        {s.bEnablePeakUnder, s.sPeakUnder, "fInstantaneousPeak", false, Catalogue::InvalidPeakLevel},
        {s.bEnableHiOver, s.sHiOver, "fLoudnessHi", true, Catalogue::InvalidLoudnessHighLevel},
        {s.bEnableHiUnder, s.sHiUnder, "fLoudnessHi", false, Catalogue::InvalidLoudnessHighLevel},
        {s.bEnableLoOver, s.sLoOver, "fLoudnessLo", true, Catalogue::InvalidLoudnessLowLevel},
        {s.bEnableLoUnder, s.sLoUnder, "fLoudnessLo", false, Catalogue::InvalidLoudnessLowLevel},
        {s.bEnableIntOver, s.sIntOver, "fLoudnessInt", true, Catalogue::InvalidIntegratingLevel},
        {s.bEnableIntUnder, s.sIntUnder, "fLoudnessInt", false, Catalogue::InvalidIntegratingLevel},
    };
}

std::optional<TSqlFilter> Build(const TFilterSettings &s)
{
    TSqlFilter filter;
    // A start later than the end, such as "23:00:00:00" to "01:00:00:00", becomes one
    // parenthesised OR. The parentheses keep the level clauses added later by AND applying to both
    // halves, because AND binds tighter than OR.
    if (s.bEnableTCStart && s.bEnableTCEnd && s.sTCStart > s.sTCEnd) {
        filter.sCondition = QStringLiteral("(sTimeCode>=? OR sTimeCode<=?)");
        filter.values = {s.sTCStart, s.sTCEnd};
    } else {
        if (s.bEnableTCStart)
            add(filter, QStringLiteral("sTimeCode>=?"), s.sTCStart);
        if (s.bEnableTCEnd)
            add(filter, QStringLiteral("sTimeCode<=?"), s.sTCEnd);
    }
    for (const TLevelBound &bound : LevelBounds(s)) {
        if (!bound.bEnabled)
            continue;
        const DecimalInput::TParsed parsed = DecimalInput::Parse(bound.sText);
        // Build stops at the first switched-on bound whose text does not parse, and the whole
        // filter is dropped, not just that bound.
        if (!parsed.value)
            return std::nullopt;
        // The column name is spliced in as text because placeholders carry values only. For
        // example, bAbove on fLoudnessHi gives "fLoudnessHi>=?".
        add(filter, QLatin1String(bound.sColumn) + (bound.bAbove ? QStringLiteral(">=?") : QStringLiteral("<=?")),
            *parsed.value);
    }
    return filter;
}

} // namespace SampleFilter

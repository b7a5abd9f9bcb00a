/*
 * Copies the columns of one kst_sessions row into a TSessionInfo and its loudness setup. It then
 * lists every configuration column that held NULL and sets bValid only when that list is empty, so
 * callers can tell a partly written configuration from a complete one.
 */
#include "store/SessionRow.h"

#include "store/dbResultSet.h"

namespace SessionRow {

TSessionInfo Read(const TdbResultSet &row)
{
    // Narrows the result set's integer to int for the setup's int fields.
    const auto integer = [&row](const char *column) { return int(row.integer(QLatin1String(column))); };
    TSessionInfo session;
    session.sReportID = row.text(QStringLiteral("sReportId"));
    // The version is read as text from the iVersion column.
    session.sReportVersion = row.text(QStringLiteral("iVersion"));
    session.dtDateTime = row.real(QStringLiteral("dtDateTime"));
    session.sInstrument = row.text(QStringLiteral("sInstrument"));
    session.sShowTitle = row.text(QStringLiteral("sTitle"));
    session.sShowNumber = row.text(QStringLiteral("sNo"));
    session.sOperatorName = row.text(QStringLiteral("sOperator"));
    session.sFormat = row.text(QStringLiteral("sFormat"));
    session.sNotes = row.text(QStringLiteral("sNotes"));
    session.sTimeCodeStart = row.text(QStringLiteral("sTimeCodeStart"));
    session.sTimeCodeEnd = row.text(QStringLiteral("sTimeCodeEnd"));
    TLoudnessSetup &setup = session.rLoudnessSetup;
    setup.iPeakMode = integer("iLoudnessPeakMode");
    setup.iCapture = integer("iLoudnessCaptureMode");
    setup.iScaleMode = integer("iLoudnessScaleMode");
    setup.iReference = integer("iLoudnessReferenceMode");
    setup.iSlidingWindow = integer("iLoudnessSlidingWindow");
    setup.fGateLevel = row.real(QStringLiteral("fLoudnessGateLevel"));
    setup.iGateMode = integer("iLoudnessGateMode");
    setup.fReferenceLevel = row.real(QStringLiteral("fLoudnessReferenceLevel"));
    setup.fMeterPeakLevel = row.real(QStringLiteral("fLoudnessPeakLevel"));
    setup.iFilter = integer("iLoudnessFilter");
    // A row written by another client (or an older program) may hold no configuration,
    // or only part of it; its NULLs would read as real codes (0 is the relative scale
    // and sample peaks), so the record says it was not filled.
    static const char *const kConfigurationColumns[] = {
        "iLoudnessPeakMode",      "iLoudnessCaptureMode", "iLoudnessScaleMode", "iLoudnessReferenceMode",
        "iLoudnessSlidingWindow", "fLoudnessGateLevel",   "iLoudnessGateMode",  "fLoudnessReferenceLevel",
        "fLoudnessPeakLevel",     "iLoudnessFilter"};
    // Each of the ten configuration columns that is NULL is named in slMissing. The values read
    // into the setup above are kept as they are. For example, a row with only fLoudnessGateLevel
    // NULL gives slMissing ["fLoudnessGateLevel"] and bValid false.
    for (const char *column : kConfigurationColumns) {
        if (row.isNull(QLatin1String(column)))
            setup.slMissing.append(QLatin1String(column));
    }
    setup.bValid = setup.slMissing.isEmpty();
    return session;
}

} // namespace SessionRow

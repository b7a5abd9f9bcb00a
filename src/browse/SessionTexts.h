#pragma once

// The texts that describe one session, as the database page shows them and the
// exports and chart documents print them: the session information, the loudness
// configuration and the statistics, each a list of rows of label, value and (for the
// statistics) timecode, in the operator's language. A chart keeps its own copy, so its
// documents still describe its own session after another one has been selected.
//
// Row 0 of each list is its title row (the title in label and value), as in the grids.

#include "settings/DataSelection.h"
#include "settings/OptionRecords.h"
#include "settings/SharedRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TSessionStatistics;

struct TSessionTextRow
{
    QString sLabel;
    QString sValue;
    QString sTimeCode;

    friend bool operator==(const TSessionTextRow &, const TSessionTextRow &) = default;
};

struct TSessionTexts
{
    // The rows of sessionInfo after its title row.
    enum class Info { Title = 1, Number, Operator, Format, TcStart, TcEnd, Notes };

    // An empty row where the list does not reach (texts of no session).
    TSessionTextRow info(Info row) const { return sessionInfo.value(int(row)); }
    QString infoValue(Info row) const { return info(row).sValue; }

    // "Analysis Date.:" and the session's time stamp as local date and time, the date in
    // the Danish form for Danish.
    TSessionTextRow rAnalysisDate;
    // Title row, then title, number, operator, format, start and end timecode, notes.
    QList<TSessionTextRow> sessionInfo;
    // Title row, then the instrument description and the ten configuration values.
    QList<TSessionTextRow> configuration;
    // Title row, then one row per statistic the data selection shows, padded with empty
    // rows to the statistics grid's twelve rows. Values are empty without statistics.
    QList<TSessionTextRow> statistics;

    friend bool operator==(const TSessionTexts &, const TSessionTexts &) = default;
};

namespace SessionTexts {

inline constexpr int kStatisticsRows = 12;

// The scale name of the session's loudness values ("LUFS", "LU", ... or "Unknown").
QString ScaleName(const TLoudnessSetup &setup);
// The instrument description as shown: "Unknown|" when none was stored, the same
// word the code tables give for a code they do not know.
QString InstrumentText(const QString &sInstrument);
// Peak mode, capture mode, scale mode, reference, short-term window, gate level with
// the scale name, gate mode, reference level and meter peak level in dBFS, filter.
QStringList ConfigurationValues(const TLoudnessSetup &setup, int iLNG);
// The session's time stamp (a Julian Date) in the user's short date and long time
// form, as files and reports give it.
QString DateTimeText(double dtDateTime);
// The same stamp as the window shows it: the date in the interface language
// (LanguageLocale), the time as above.
QString DateTimeText(double dtDateTime, int iLNG);
// A statistic's value text: one decimal, then " " and " dBFS" for peak levels or " "
// and the scale name for loudness values; the peak count as a whole number; a value
// no sample stored as NumberText::missing(), without a unit.
QString StatisticText(DataSelection::Statistic kind, const TSessionStatistics &statistics, const QString &sScaleName,
                      int iLNG);

// The configuration rows with the code names in the language ("3 sekunder", "Ukendt|"),
// as the Danish documents print them; Build keeps them in English for the CSV.
QList<TSessionTextRow> WordedConfiguration(const TSessionTexts &texts, int iLNG);

// Everything at once. Without statistics (no samples loaded) the statistics rows carry
// their labels only.
TSessionTexts Build(const TSessionInfo &session, const TSessionStatistics *statistics, const TDataOptions &options,
                    int iLNG);

} // namespace SessionTexts

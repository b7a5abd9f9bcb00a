/*
 * Builds the text rows that describe a session from its stored record, its loudness setup and
 * optional statistics, in the given language, using the message catalogue. Build fills in the
 * analysis date and the session information. It then fills the configuration: the instrument, then
 * the ten values of ConfigurationValues paired in order with ten labels. Last come the statistics
 * rows the data selection shows, padded to kStatisticsRows. WordedConfiguration rewords the
 * configuration values afterwards for documents that print code names in the language.
 */
#include "browse/SessionTexts.h"

#include "settings/DataSelection.h"
#include "settings/ValueWords.h"
#include "store/SessionStatistics.h"
#include "text/CatalogueRows.h"
#include "text/JulianDate.h"
#include "text/LanguageLocale.h"
#include "text/MessageCatalogue.h"
#include "text/NumberText.h"

#include <QLocale>
#include <QRegularExpression>

namespace SessionTexts {

namespace {

TSessionTextRow titleRow(int entry, int iLNG)
{
    const QString title = Catalogue::Text(entry, iLNG);
    // A title row repeats the title in both label and value.
    return {title, title, {}};
}

TSessionTextRow labelled(int entry, int iLNG, const QString &value)
{
    return {Catalogue::Text(entry, iLNG), value, {}};
}

// The long time form of the computer's locale with its seconds, but without the time
// zone that the platform's long form appends: the stamps are local wall-clock readings.
QString timeText(const QTime &time)
{
    const QLocale locale = QLocale::system();
    // Removes a whole word of one or more 't' format letters, together with the blanks before it:
    // a form such as "HH:mm:ss t" becomes "HH:mm:ss". Being static, the pattern is compiled once.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    // trimmed drops any blank left at either end once the zone is gone.
    return locale.toString(time, locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed());
}

} // namespace

QString ScaleName(const TLoudnessSetup &setup)
{
    return GetStrArray(setup.iScaleMode, Catalogue::ScaleModeNames());
}

QString InstrumentText(const QString &sInstrument)
{
    return sInstrument.isEmpty() ? QStringLiteral("Unknown|") : sInstrument;
}

QStringList ConfigurationValues(const TLoudnessSetup &s, int iLNG)
{
    const QString scaleName = ScaleName(s);
    const QString dbfs = Catalogue::Text(Catalogue::DbfsSuffix, iLNG);
    // The order must match kConfigurationLabels in Build, which pairs the two by index. The gate
    // level carries the scale name, and the reference and meter peak levels carry the dBFS suffix.
    return {
        GetStrArray(s.iPeakMode, Catalogue::PeakModeNames()),
        GetStrArray(s.iCapture, Catalogue::CaptureModeNames()),
        scaleName,
        GetStrArray(s.iReference, Catalogue::ReferenceNames()),
        GetStrArray(s.iSlidingWindow, Catalogue::SlidingWindowNames()),
        NumberText::general(s.fGateLevel) + QLatin1Char(' ') + scaleName,
        GetStrArray(s.iGateMode, Catalogue::GateModeNames()),
        NumberText::general(s.fReferenceLevel) + dbfs,
        NumberText::general(s.fMeterPeakLevel) + dbfs,
        GetStrArray(s.iFilter, Catalogue::FilterNames()),
    };
}

QString DateTimeText(double dtDateTime)
{
    const QDateTime dateTime = JulianDate::toDateTime(dtDateTime);
    // Uses the system locale for both date and time, whatever the interface language.
    return QLocale::system().toString(dateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + timeText(dateTime.time());
}

QString DateTimeText(double dtDateTime, int iLNG)
{
    const QDateTime dateTime = JulianDate::toDateTime(dtDateTime);
    return LanguageLocale::dateText(dateTime.date(), iLNG) + QLatin1Char(' ') + timeText(dateTime.time());
}

QString StatisticText(DataSelection::Statistic kind, const TSessionStatistics &statistics, const QString &sScaleName,
                      int iLNG)
{
    using DataSelection::Statistic;
    // A missing value is checked before the switch; the peak count is never treated as missing and
    // always shows a number.
    if (kind != Statistic::PeakCount && statistics.value(kind).bMissing)
        return NumberText::missing();
    switch (kind) {
    case Statistic::PeakCount:
        return QString::number(statistics.iPeakCount);
    case Statistic::PeakMax:
    case Statistic::PeakMin:
        // The unit text starts with its own blank: two blanks in all.
        return NumberText::fixedOne(statistics.value(kind).fValue) + QLatin1Char(' ')
               + Catalogue::Text(Catalogue::DbfsSuffix, iLNG);
    case Statistic::ShortTermMax:
    case Statistic::ShortTermMin:
    case Statistic::IntegratingFinal:
    case Statistic::IntegratingMax:
    case Statistic::IntegratingMin:
        break;
    }
    // Loudness statistics leave the switch by break and end here, for example "-23.0 LUFS".
    return NumberText::fixedOne(statistics.value(kind).fValue) + QLatin1Char(' ') + sScaleName;
}

QList<TSessionTextRow> WordedConfiguration(const TSessionTexts &texts, int iLNG)
{
    QList<TSessionTextRow> rows = texts.configuration;
    // Starting at row 1 leaves the title row alone; the instrument row is reworded along with the
    // ten values.
    for (qsizetype row = 1; row < rows.size(); ++row)
        rows[row].sValue = ValueWords::codeName(rows.at(row).sValue, iLNG);
    return rows;
}

TSessionTexts Build(const TSessionInfo &session, const TSessionStatistics *statistics, const TDataOptions &options,
                    int iLNG)
{
    TSessionTexts texts;
    // English keeps the form files and reports have always had.
    texts.rAnalysisDate = labelled(Catalogue::AnalysisDateLabel, iLNG,
                                   iLNG == Catalogue::kDanish ? DateTimeText(session.dtDateTime, iLNG)
                                                              : DateTimeText(session.dtDateTime));

    texts.sessionInfo = {
        titleRow(Catalogue::SessionInformation, iLNG),
        labelled(Catalogue::ShowTitleLabel, iLNG, session.sShowTitle),
        labelled(Catalogue::ShowNumberLabel, iLNG, session.sShowNumber),
        labelled(Catalogue::OperatorNameLabel, iLNG, session.sOperatorName),
        labelled(Catalogue::FormatLabel, iLNG, session.sFormat),
        labelled(Catalogue::AlignedTcStartLabel, iLNG, session.sTimeCodeStart),
        labelled(Catalogue::AlignedTcEndLabel, iLNG, session.sTimeCodeEnd),
        labelled(Catalogue::NotesLabel, iLNG, session.sNotes),
    };

    const QStringList values = ConfigurationValues(session.rLoudnessSetup, iLNG);
    static constexpr int kConfigurationLabels[] = {
        Catalogue::PeakModeLabel,  Catalogue::CaptureModeLabel,     Catalogue::ScaleModeLabel,
        Catalogue::ReferenceLabel, Catalogue::ShorttermWindowLabel, Catalogue::GateLevelLabel,
        Catalogue::GateModeLabel,  Catalogue::ReferenceLevelLabel,  Catalogue::PeakLevelLabel,
        Catalogue::FilterLabel,
    };
    texts.configuration = {titleRow(Catalogue::LoudnessConfiguration, iLNG),
                           labelled(Catalogue::InstrumentTypeLabel, iLNG, InstrumentText(session.sInstrument))};
    // values.at(i) relies on ConfigurationValues returning as many entries as there are labels:
    // ten.
    for (int i = 0; i < int(std::size(kConfigurationLabels)); ++i)
        texts.configuration.append(labelled(kConfigurationLabels[i], iLNG, values.at(i)));

    const QString scaleName = ScaleName(session.rLoudnessSetup);
    texts.statistics = {titleRow(Catalogue::SessionStatistics, iLNG)};
    for (const DataSelection::TStatisticsRow &row : DataSelection::StatisticsRows(options)) {
        TSessionTextRow text{Catalogue::Text(row.iLabelEntry, iLNG), {}, {}};
        // Without statistics a row keeps only its label, with empty value and timecode.
        if (statistics) {
            text.sValue = StatisticText(row.kind, *statistics, scaleName, iLNG);
            // The peak count has no timecode.
            if (row.kind != DataSelection::Statistic::PeakCount)
                text.sTimeCode = statistics->value(row.kind).sTimeCode;
        }
        texts.statistics.append(text);
    }
    // Padding only adds rows; a selection with more than twelve rows is not cut.
    while (texts.statistics.size() < kStatisticsRows)
        texts.statistics.append(TSessionTextRow{});
    return texts;
}

} // namespace SessionTexts

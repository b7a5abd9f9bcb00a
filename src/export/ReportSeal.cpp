/*
 * Converts between a session report's seal record and the flat name and text entries of a
 * document's information, and turns a data filter into text and back. Of gathers the record from
 * the loaded session, the seal check's verdict, the statistics the options select and the profile;
 * Entries flattens it under fixed entry names and FromEntries reads them back, requiring a report
 * id. Statistics travel as one joined string and the filter as its condition with the values
 * written in. FilterReader parses that text only against the timecode and level columns it knows,
 * so what it rebuilds holds placeholders and bound values, not text taken from the file.
 */
#include "export/ReportSeal.h"

#include "seal/SealKeyText.h"
#include "settings/LoudnessProfile.h"
#include "settings/OptionRecords.h"
#include "store/LoadedSession.h"
#include "store/SampleFilter.h"
#include "store/SessionStatistics.h"
#include "text/NumberText.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace ReportSeal {

namespace {

using DataSelection::Statistic;

// Pairs each statistic kind with the name written in the entries; StatisticName and StatisticKind
// search it in both directions, so a kind absent here gets an empty name and an unknown name no
// kind.
constexpr std::pair<Statistic, const char *> kStatisticNames[] = {
    {Statistic::PeakMax, "PeakMax"},
    {Statistic::PeakMin, "PeakMin"},
    {Statistic::PeakCount, "PeakCount"},
    {Statistic::ShortTermMax, "ShortTermMax"},
    {Statistic::ShortTermMin, "ShortTermMin"},
    {Statistic::IntegratingFinal, "IntegratingFinal"},
    {Statistic::IntegratingMax, "IntegratingMax"},
    {Statistic::IntegratingMin, "IntegratingMin"},
};

// The entries' names.
constexpr char kReportId[] = "VexoReportId";
constexpr char kStatus[] = "VexoSealStatus";
constexpr char kChainHead[] = "VexoSealChainHead";
constexpr char kKey[] = "VexoSealKey";
constexpr char kSealedAt[] = "VexoSealedAt";
constexpr char kHost[] = "VexoSealHost";
constexpr char kTitle[] = "VexoSessionTitle";
constexpr char kTimeCodeStart[] = "VexoTimeCodeStart";
constexpr char kTimeCodeEnd[] = "VexoTimeCodeEnd";
constexpr char kSamples[] = "VexoSamples";
constexpr char kDataFilter[] = "VexoDataFilter";
constexpr char kStatistics[] = "VexoStatistics";
constexpr char kProfile[] = "VexoProfile";

// VexoDataFilter's word for no filter; otherwise it names the filter (FilterText).
constexpr char kFilterNone[] = "none";

// VexoStatistics: "name=value@timecode" per statistic, joined by "; ", without "@"
// for the peak count. Neither names nor values nor timecodes hold these separators.
const QString kStatisticSeparator = QStringLiteral("; ");

// Builds e.g. "PeakMax=-1.2@10:00:05:00; PeakCount=3"; the "@" part is left out whenever the
// timecode is empty.
QString statisticsText(const QList<TReportSeal::Statistic> &statistics)
{
    QStringList parts;
    for (const TReportSeal::Statistic &statistic : statistics) {
        QString part = statistic.sName + QLatin1Char('=') + statistic.sValue;
        if (!statistic.sTimeCode.isEmpty())
            part += QLatin1Char('@') + statistic.sTimeCode;
        parts.append(part);
    }
    return parts.join(kStatisticSeparator);
}

// Splits on "; " and skips empty parts; in a part the first "=" ends the name and the first "@"
// after it ends the value, so "PeakCount=3" gives name PeakCount, value 3 and no timecode. A part
// without "=" keeps the whole part as its name, with an empty value.
QList<TReportSeal::Statistic> statisticsOf(const QString &sText)
{
    QList<TReportSeal::Statistic> statistics;
    for (const QString &part : sText.split(kStatisticSeparator, Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const qsizetype at = part.indexOf(QLatin1Char('@'), equals + 1);
        TReportSeal::Statistic statistic;
        statistic.sName = part.left(equals);
        // mid with -1 takes the rest of the part when no "@" follows.
        statistic.sValue = equals < 0 ? QString() : part.mid(equals + 1, at < 0 ? -1 : at - equals - 1);
        statistic.sTimeCode = at < 0 ? QString() : part.mid(at + 1);
        statistics.append(statistic);
    }
    return statistics;
}

// The data filter's text: its conditions joined as SampleFilter joins them, and the one
// of an interval across midnight.
const QString kFilterAnd = QStringLiteral(" AND ");
const QString kFilterOr = QStringLiteral(" OR ");
const QString kTimeCodeColumn = QStringLiteral("sTimeCode");

// Reads the filter's text from its start, one comparison after another, rebuilding the
// condition from the columns the data filter narrows and binding the values.
class FilterReader
{
public:
    // The columns a comparison may name: the timecode column first, then each level column once,
    // in the order LevelBounds gives for a default-constructed argument.
    explicit FilterReader(const QString &sText)
        : m_text(sText)
    {
        m_columns.append(kTimeCodeColumn);
        for (const SampleFilter::TLevelBound &bound : SampleFilter::LevelBounds({})) {
            if (!m_columns.contains(QLatin1String(bound.sColumn)))
                m_columns.append(QLatin1String(bound.sColumn));
        }
    }

    std::optional<TSqlFilter> read()
    {
        // Comparisons are joined by " AND "; a term in parentheses must be exactly two timecode
        // comparisons joined by " OR ". The condition is rebuilt from the reader's own column and
        // operator strings with "?" for each value, so only the values come from the text.
        do {
            if (!m_filter.sCondition.isEmpty())
                m_filter.sCondition += kFilterAnd;
            if (take(QStringLiteral("("))) {
                m_filter.sCondition += QLatin1Char('(');
                if (!readComparison(true) || !take(kFilterOr))
                    return std::nullopt;
                m_filter.sCondition += kFilterOr;
                if (!readComparison(true) || !take(QStringLiteral(")")))
                    return std::nullopt;
                m_filter.sCondition += QLatin1Char(')');
            } else if (!readComparison(false)) {
                return std::nullopt;
            }
        } while (take(kFilterAnd));
        // Any text left after the last comparison refuses the whole filter, e.g. a trailing space
        // or a clause naming an unknown column.
        if (m_at != m_text.size())
            return std::nullopt;
        return m_filter;
    }

private:
    // Consumes the word only when the text at the cursor starts with it exactly: case matters and
    // no spaces are skipped.
    bool take(const QString &sWord)
    {
        if (!QStringView(m_text).sliced(m_at).startsWith(sWord))
            return false;
        m_at += sWord.size();
        return true;
    }

    // "column>=value" or "column<=value"; between parentheses only timecodes.
    bool readComparison(bool bTimeCodeOnly)
    {
        // The first column, in m_columns order, whose name and operator start the text is taken;
        // in parentheses every column but the timecode is passed over.
        for (const QString &column : std::as_const(m_columns)) {
            for (const QString &op : {QStringLiteral(">="), QStringLiteral("<=")}) {
                if (bTimeCodeOnly && column != kTimeCodeColumn)
                    continue;
                if (!QStringView(m_text).sliced(m_at).startsWith(column + op))
                    continue;
                m_at += column.size() + op.size();
                m_filter.sCondition += column + op + QLatin1Char('?');
                return column == kTimeCodeColumn ? readText() : readNumber();
            }
        }
        return false;
    }

    bool readText()
    {
        // A quoted literal: it must open with a quote, a doubled quote stands for one quote and
        // the first lone quote closes it, so 'it''s' binds it's. A literal never closed fails.
        if (m_at >= m_text.size() || m_text.at(m_at) != QLatin1Char('\''))
            return false;
        QString value;
        for (qsizetype i = m_at + 1; i < m_text.size(); ++i) {
            if (m_text.at(i) != QLatin1Char('\''))
                value += m_text.at(i);
            else if (i + 1 < m_text.size() && m_text.at(i + 1) == QLatin1Char('\''))
                value += m_text.at(++i);
            else {
                m_at = i + 1;
                m_filter.values.append(value);
                return true;
            }
        }
        return false;
    }

    // The number runs to the next space, the next ')' or the end, and must parse whole as a
    // double; a value that parses to infinity or NaN is refused too.
    bool readNumber()
    {
        qsizetype end = m_at;
        while (end < m_text.size() && m_text.at(end) != QLatin1Char(' ') && m_text.at(end) != QLatin1Char(')'))
            ++end;
        bool bNumber = false;
        const double value = m_text.sliced(m_at, end - m_at).toDouble(&bNumber);
        if (!bNumber || !std::isfinite(value))
            return false;
        m_at = end;
        m_filter.values.append(value);
        return true;
    }

    const QString m_text;
    QStringList m_columns;
    qsizetype m_at = 0;
    TSqlFilter m_filter;
};

} // namespace

// Replaces each "?" in turn with the next value: a string quoted with inner quotes doubled, a null
// value as NULL, anything else as a double in its shortest exact form, so -20.5 prints "-20.5". A
// placeholder with no value left reads a null QVariant and prints NULL.
QString FilterText(const TSqlFilter &filter)
{
    QString text;
    qsizetype value = 0;
    for (const QChar c : filter.sCondition) {
        if (c != QLatin1Char('?')) {
            text += c;
            continue;
        }
        const QVariant bound = filter.values.value(value++);
        if (bound.typeId() == QMetaType::QString)
            text += QLatin1Char('\'') + bound.toString().replace(QLatin1Char('\''), QStringLiteral("''"))
                    + QLatin1Char('\'');
        else if (bound.isNull())
            text += QStringLiteral("NULL");
        else
            text += QString::number(bound.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return text;
}

std::optional<TSqlFilter> FilterOf(const QString &sText)
{
    // An empty text means no filter, not a filter with an empty condition.
    if (sText.isEmpty())
        return std::nullopt;
    return FilterReader(sText).read();
}

QString StatisticName(Statistic kind)
{
    for (const auto &[statistic, name] : kStatisticNames) {
        if (statistic == kind)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<Statistic> StatisticKind(const QString &sName)
{
    for (const auto &[statistic, name] : kStatisticNames) {
        if (sName == QLatin1String(name))
            return statistic;
    }
    return std::nullopt;
}

QString StatisticValue(Statistic kind, const TSessionStatistics &statistics)
{
    if (kind == Statistic::PeakCount)
        return QString::number(statistics.iPeakCount);
    const TStatisticValue &value = statistics.value(kind);
    return value.bMissing ? NumberText::missing() : NumberText::fixedOne(value.fValue);
}

TReportSeal Of(const TLoadedSession &session, const std::optional<SealVerdict> &verdict, const TDataOptions &options,
               const LoudnessProfile &profile)
{
    TReportSeal seal;
    const TSessionInfo &info = session.rSessionInfo;
    seal.sReportID = info.sReportID;
    // Without a verdict the status is the fixed not-checked text and the seal's own fields stay
    // empty.
    seal.sStatus = verdict ? verdict->text() : QString::fromLatin1(kNotChecked);
    if (verdict) {
        seal.sChainHead = verdict->sChainHead;
        // An empty key stays empty rather than being encoded.
        seal.sPublicKey = verdict->publicKey.isEmpty() ? QString() : SealKeyText::publicKey(verdict->publicKey);
        seal.sSealedAt = verdict->sSealedAt;
        seal.sHost = verdict->sHost;
    }
    seal.sTitle = info.sShowTitle;
    seal.sTimeCodeStart = info.sTimeCodeStart;
    seal.sTimeCodeEnd = info.sTimeCodeEnd;
    seal.iSamples = session.samples.size();
    // bFiltered follows whether the session's filter is empty; the filter text is built either
    // way.
    seal.bFiltered = !session.rDataFilter.isEmpty();
    seal.sDataFilter = FilterText(session.rDataFilter);
    // One statistic per row the options select, in their order; only the peak count goes without a
    // timecode.
    for (const DataSelection::TStatisticsRow &row : DataSelection::StatisticsRows(options)) {
        const bool bTimed = row.kind != Statistic::PeakCount;
        seal.statistics.append({StatisticName(row.kind), StatisticValue(row.kind, session.statistics),
                                bTimed ? session.statistics.value(row.kind).sTimeCode : QString()});
    }
    seal.sProfile = profile.sId;
    return seal;
}

QList<std::pair<QByteArray, QString>> Entries(const TReportSeal &seal)
{
    // An unfiltered report writes the word for none as its filter, so a reader can tell no filter
    // from a missing entry, which FromEntries counts as filtered.
    return {
        {kReportId, seal.sReportID},
        {kStatus, seal.sStatus},
        {kChainHead, seal.sChainHead},
        {kKey, seal.sPublicKey},
        {kSealedAt, seal.sSealedAt},
        {kHost, seal.sHost},
        {kTitle, seal.sTitle},
        {kTimeCodeStart, seal.sTimeCodeStart},
        {kTimeCodeEnd, seal.sTimeCodeEnd},
        {kSamples, QString::number(seal.iSamples)},
        {kDataFilter, seal.bFiltered ? seal.sDataFilter : QString::fromLatin1(kFilterNone)},
        {kStatistics, statisticsText(seal.statistics)},
        {kProfile, seal.sProfile},
    };
}

std::optional<TReportSeal> FromEntries(const QMap<QByteArray, QString> &entries)
{
    TReportSeal seal;
    // A missing entry reads as an empty string; only the report id must be present.
    seal.sReportID = entries.value(kReportId);
    if (seal.sReportID.isEmpty())
        return std::nullopt;
    seal.sStatus = entries.value(kStatus);
    seal.sChainHead = entries.value(kChainHead);
    seal.sPublicKey = entries.value(kKey);
    seal.sSealedAt = entries.value(kSealedAt);
    seal.sHost = entries.value(kHost);
    seal.sTitle = entries.value(kTitle);
    seal.sTimeCodeStart = entries.value(kTimeCodeStart);
    seal.sTimeCodeEnd = entries.value(kTimeCodeEnd);
    // A count that is none reads as -1, which no session has.
    bool bCount = false;
    seal.iSamples = entries.value(kSamples).toLongLong(&bCount);
    if (!bCount)
        seal.iSamples = -1;
    // Anything but the word for none counts as filtered: such a report cannot vouch for
    // the whole session.
    seal.bFiltered = entries.value(kDataFilter) != QLatin1String(kFilterNone);
    if (seal.bFiltered)
        seal.sDataFilter = entries.value(kDataFilter);
    // A missing statistics entry gives an empty list.
    seal.statistics = statisticsOf(entries.value(kStatistics));
    seal.sProfile = entries.value(kProfile);
    return seal;
}

} // namespace ReportSeal

#include "ReportCheck.h"

#include "access/SessionLoader.h"
#include "export/PdfReport.h"
#include "seal/SealKeyText.h"
#include "seal/SealStatusText.h"
#include "store/LoadedSession.h"
#include "store/SessionRow.h"
#include "store/SessionStore.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "text/NumberText.h"
#include "verdict/LoadedVerdict.h"
#include "verdict/LoudnessProfiles.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace ReportCheck {

namespace {

using Words = QList<PrintedPage::Word>;

Result mismatch(const QString &sWhat)
{
    return {Outcome::Mismatch, QStringLiteral("report does not match: ") + sWhat};
}

// The stored session as the report would show it: its row, and its samples with the
// filter the report names applied.
struct Stored
{
    TLoadedSession session;
    bool bHeader = false;
};

Stored read(const TReportSeal &report, const TSqlFilter &filter, SessionStore &store)
{
    Stored stored;
    TdbResultSet header;
    if (!store.RetreiveSessionList(header, {QStringLiteral("sReportId=?"), {report.sReportID}})
        && !store.lastError().isEmpty())
        throw std::runtime_error(store.lastError().toStdString());
    if (!header.isEmpty()) {
        header.first();
        stored.session.rSessionInfo = SessionRow::Read(header);
        stored.bHeader = true;
    }
    TSessionLoad load = SessionLoader::Load(store, report.sReportID, filter);
    if (!load.sError.isEmpty())
        throw std::runtime_error(load.sError.toStdString());
    stored.session.rDataFilter = filter;
    stored.session.samples = std::move(load.samples);
    stored.session.statistics = std::move(load.statistics);
    return stored;
}

// What of the report's session differs from the stored session's row.
QStringList sessionDifferences(const TReportSeal &report, const Stored &stored)
{
    QStringList differ;
    if (!stored.bHeader)
        return differ;
    const TSessionInfo &info = stored.session.rSessionInfo;
    if (report.sTitle != info.sShowTitle)
        differ << QStringLiteral("title");
    if (report.sTimeCodeStart != info.sTimeCodeStart)
        differ << QStringLiteral("start timecode");
    if (report.sTimeCodeEnd != info.sTimeCodeEnd)
        differ << QStringLiteral("end timecode");
    return differ;
}

// What of the report's sample count and statistics differs from those of the stored
// samples, as the report prints them.
QStringList figureDifferences(const TReportSeal &report, const Stored &stored)
{
    QStringList differ;
    if (report.iSamples != stored.session.samples.size())
        differ << QStringLiteral("sample count");
    // Every report prints the final integrated loudness: a report without it has lost
    // what it proves.
    bool bIntegrated = false;
    for (const TReportSeal::Statistic &statistic : report.statistics) {
        const std::optional<DataSelection::Statistic> kind = ReportSeal::StatisticKind(statistic.sName);
        bIntegrated = bIntegrated || kind == DataSelection::Statistic::IntegratingFinal;
        const TSessionStatistics &statistics = stored.session.statistics;
        const bool bSame = kind && statistic.sValue == ReportSeal::StatisticValue(*kind, statistics)
                           && statistic.sTimeCode
                                  == (*kind == DataSelection::Statistic::PeakCount ? QString()
                                                                                   : statistics.value(*kind).sTimeCode);
        if (!bSame)
            differ << QStringLiteral("statistic ") + statistic.sName;
    }
    if (!bIntegrated)
        differ << QStringLiteral("statistics");
    return differ;
}

// A report whose filter cannot be applied again: what can be told without it, that the
// part it shows fits in the session, its samples no more than the session's and every
// timecode it names one of the session's.
QStringList boundsDifferences(const TReportSeal &report, const Stored &whole)
{
    QStringList differ;
    if (report.iSamples < 0 || report.iSamples > whole.session.samples.size())
        differ << QStringLiteral("sample count");
    for (const TReportSeal::Statistic &statistic : report.statistics) {
        if (!statistic.sTimeCode.isEmpty() && whole.session.samples.findTimeCode(statistic.sTimeCode) < 0)
            differ << QStringLiteral("statistic ") + statistic.sName;
    }
    return differ;
}

// The first page as a reader sees it.
class Page
{
public:
    // The first page's blocks have a left and a right column, whose lines wrap within
    // them: the words of the left half are read first, then those of the right.
    explicit Page(const PrintedPage::Document &document)
        : m_document(document)
    {
        QStringList halves[2];
        for (const PrintedPage::Word &word : m_document.firstPage)
            halves[word.box.left() < m_document.fWidth / 2 ? 0 : 1].append(word.sText);
        m_sText = QLatin1Char(' ') + halves[0].join(QLatin1Char(' ')) + QStringLiteral(" | ")
                  + halves[1].join(QLatin1Char(' ')) + QLatin1Char(' ');
    }

    int pages() const { return m_document.iPages; }

    // The words of a column, in reading order, hold the text's words one after another.
    bool shows(const QString &sText) const
    {
        return m_sText.contains(QLatin1Char(' ') + sText.simplified() + QLatin1Char(' '));
    }

    // Where the words of the label stand, one after another, as the first of their
    // line; none when the page does not print it so.
    std::optional<QRectF> label(const QString &sLabel) const
    {
        const QStringList words = sLabel.simplified().split(QLatin1Char(' '));
        const Words &page = m_document.firstPage;
        for (qsizetype first = 0; first + words.size() <= page.size(); ++first) {
            qsizetype i = 0;
            while (i < words.size() && page.at(first + i).sText == words.at(i))
                ++i;
            if (i < words.size())
                continue;
            QRectF box = page.at(first).box;
            for (i = 1; i < words.size(); ++i)
                box |= page.at(first + i).box;
            const bool bFirst = std::none_of(page.begin(), page.end(), [&box](const PrintedPage::Word &word) {
                return onLine(box, word.box) && word.box.right() <= box.left();
            });
            if (bFirst)
                return box;
        }
        return std::nullopt;
    }

    // The words right of the label on its line, left to right, that start within
    // `reach` points of it.
    QStringList rightOf(const QRectF &label, qreal reach) const
    {
        Words line;
        for (const PrintedPage::Word &word : m_document.firstPage) {
            if (onLine(label, word.box) && word.box.left() >= label.right() - 0.5
                && word.box.left() <= label.right() + reach)
                line.append(word);
        }
        std::sort(line.begin(), line.end(),
                  [](const PrintedPage::Word &a, const PrintedPage::Word &b) { return a.box.left() < b.box.left(); });
        QStringList texts;
        for (const PrintedPage::Word &word : line)
            texts.append(word.sText);
        return texts;
    }

private:
    static bool onLine(const QRectF &line, const QRectF &word)
    {
        const qreal middle = word.center().y();
        return middle >= line.top() && middle <= line.bottom();
    }

    const PrintedPage::Document &m_document;
    QString m_sText;
};

// The statistics strip's values without their units (a value no sample stored among
// them), or its timecodes.
QStringList figures(const QStringList &words, bool bTimeCodes)
{
    QStringList found;
    for (const QString &word : words) {
        const bool bDigits = std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
        const bool bTimeCode = word.contains(QLatin1Char(':'));
        const bool bValue = bDigits || word.endsWith(QLatin1String("inf")) || word == QLatin1String("nan")
                            || word == NumberText::missing();
        if (bValue && bTimeCode == bTimeCodes)
            found.append(word);
    }
    return found;
}

// The stored session's statistics as the strip prints them, in the report's order.
void expectedStrip(const TReportSeal &report, const Stored &stored, QStringList &values, QStringList &timeCodes)
{
    for (const TReportSeal::Statistic &statistic : report.statistics) {
        const std::optional<DataSelection::Statistic> kind = ReportSeal::StatisticKind(statistic.sName);
        if (!kind)
            continue;
        values.append(ReportSeal::StatisticValue(*kind, stored.session.statistics));
        // An extreme no sample stored has no timecode, and the strip's cell stays empty.
        if (*kind != DataSelection::Statistic::PeakCount && !stored.session.statistics.value(*kind).sTimeCode.isEmpty())
            timeCodes.append(stored.session.statistics.value(*kind).sTimeCode);
    }
}

// The profile the report's verdict judges by: the one it names, or in a report from
// before it named one, the shipped profile whose name and version it prints.
std::optional<LoudnessProfile> verdictProfile(const TReportSeal &report, const Page &page)
{
    if (!report.sProfile.isEmpty())
        return LoudnessProfiles::find(report.sProfile);
    std::optional<LoudnessProfile> printed;
    for (const LoudnessProfile &profile : LoudnessProfiles::shipped()) {
        if (!page.shows(QStringLiteral("%1 %2").arg(profile.sName, profile.sVersion)))
            continue;
        if (printed)
            return std::nullopt;
        printed = profile;
    }
    return printed;
}

// The language of the report: that of its statistics strip's label.
std::optional<int> language(const Page &page)
{
    for (const int iLNG : {Catalogue::kEnglish, Catalogue::kDanish}) {
        if (page.label(Catalogue::Text(Catalogue::LevelLabel, iLNG)))
            return iLNG;
    }
    return std::nullopt;
}

// What the first page prints that differs from what the stored session gives: the
// page count (the sample count it stands for), the session's timecodes, the statistics
// strip, the verdict and the seal. sUnchecked says what could not be compared.
QStringList printedDifferences(const TReportSeal &report, const Page &page, const Stored &stored,
                               const SealVerdict &session, QString &sUnchecked)
{
    const std::optional<int> iLNG = language(page);
    if (!iLNG)
        return {QStringLiteral("printed statistics")};
    QStringList differ;
    const QString sPages = QString::number(PdfReport::PageCount(stored.session.samples.size()));
    if (page.pages() != sPages.toInt()
        || !page.shows(Catalogue::Format(Catalogue::PageOfPages, *iLNG, {QStringLiteral("1"), sPages})))
        differ << QStringLiteral("printed sample count");

    // The session table's values take one column of this width.
    constexpr qreal kValueColumn = 140;
    const TSessionInfo &info = stored.session.rSessionInfo;
    const auto timeCode = [&](int iLabel, const QString &sStored, const char *sWhat) {
        const std::optional<QRectF> label = page.label(Catalogue::Text(iLabel, *iLNG));
        const QStringList value = label ? page.rightOf(*label, kValueColumn) : QStringList();
        if (!label || value.value(0) != sStored)
            differ << QLatin1String(sWhat);
    };
    timeCode(Catalogue::AlignedTcStartLabel, info.sTimeCodeStart, "printed start timecode");
    timeCode(Catalogue::AlignedTcEndLabel, info.sTimeCodeEnd, "printed end timecode");

    QStringList values;
    QStringList timeCodes;
    expectedStrip(report, stored, values, timeCodes);
    const std::optional<QRectF> levels = page.label(Catalogue::Text(Catalogue::LevelLabel, *iLNG));
    const std::optional<QRectF> times = page.label(Catalogue::Text(Catalogue::TimeCodeLabel, *iLNG));
    if (!levels || !times || figures(page.rightOf(*levels, 1e6), false) != values
        || figures(page.rightOf(*times, 1e6), true) != timeCodes)
        differ << QStringLiteral("printed statistics");

    // The verdict as this program judges the stored session.
    const std::optional<LoudnessProfile> profile = verdictProfile(report, page);
    if (profile) {
        const SessionVerdict verdict = LoadedVerdict::Judge(stored.session, SessionGaps::Find(stored.session.samples),
                                                            *profile, *iLNG);
        bool bResult = page.shows(SessionVerdict::resultText(verdict.result, *iLNG));
        for (const VerdictResult other :
             {VerdictResult::Pass, VerdictResult::Incomplete, VerdictResult::CannotJudge, VerdictResult::Fail}) {
            if (other != verdict.result && page.shows(SessionVerdict::resultText(other, *iLNG)))
                bResult = false;
        }
        if (!bResult || !page.shows(QStringLiteral("%1 %2").arg(profile->sName, profile->sVersion)))
            differ << QStringLiteral("printed verdict");
        for (const VerdictRule &rule : verdict.rules) {
            if (!page.shows(rule.sText))
                differ << QStringLiteral("printed verdict rule ") + VerdictRule::kindId(rule.kind);
        }
    } else {
        sUnchecked = report.sProfile.isEmpty()
                         ? QStringLiteral("its verdict is not checked: it names no profile")
                         : QStringLiteral("its verdict is not checked: profile %1 is not shipped").arg(report.sProfile);
    }

    const QString sPrintedBefore = SealStatusText::PrintedBefore(session, *iLNG);
    if (!page.shows(SealStatusText::Status(session, *iLNG))
        && (sPrintedBefore.isEmpty() || !page.shows(sPrintedBefore)))
        differ << QStringLiteral("printed seal status");
    if (!page.shows(report.sReportID))
        differ << QStringLiteral("printed report id");
    if (!page.shows(SealKeyText::grouped(session.sChainHead)))
        differ << QStringLiteral("printed chain head");
    return differ;
}

} // namespace

Result Check(const TReportSeal &report, const std::optional<PrintedPage::Document> &printed,
             const std::optional<SealVerdict> &session, SessionStore &store)
{
    if (report.sChainHead.isEmpty())
        return {Outcome::NotSealed, QStringLiteral("report not sealed")};
    if (!session)
        return mismatch(QStringLiteral("no session with report id %1").arg(report.sReportID));
    // The report shows a seal: a session without one has lost it.
    if (session->state == SealVerdict::State::Unsealed)
        return mismatch(QStringLiteral("the session is not sealed"));
    if (session->state != SealVerdict::State::Intact)
        return mismatch(QStringLiteral("session ") + session->text());

    QStringList differ;
    // A report made of a session that did not verify proves nothing, whatever it holds.
    if (!report.sStatus.startsWith(QLatin1String("intact")))
        differ << QStringLiteral("seal status (%1)").arg(report.sStatus);
    if (report.sChainHead != session->sChainHead)
        differ << QStringLiteral("chain head");
    if (report.sPublicKey != (session->publicKey.isEmpty() ? QString() : SealKeyText::publicKey(session->publicKey)))
        differ << QStringLiteral("key");

    // A part of the session is checked against the same part of the stored session;
    // a part whose filter the report does not name (reports from before it was named)
    // only against the bounds of the whole.
    const std::optional<TSqlFilter> filter = report.bFiltered ? ReportSeal::FilterOf(report.sDataFilter)
                                                              : std::optional<TSqlFilter>(TSqlFilter{});
    const Stored stored = read(report, filter.value_or(TSqlFilter{}), store);
    differ << sessionDifferences(report, stored);
    differ << (filter ? figureDifferences(report, stored) : boundsDifferences(report, stored));

    QString sUnchecked;
    if (!printed)
        differ << QStringLiteral("printed page (it cannot be read)");
    else if (filter)
        differ << printedDifferences(report, Page(*printed), stored, *session, sUnchecked);
    if (!differ.isEmpty())
        return mismatch(differ.join(QStringLiteral(", ")));
    if (!filter)
        return {Outcome::MatchesUnvouched,
                QStringLiteral("report not checked in full: it shows a part of the session by a data filter it does "
                               "not name; its sample count and timecodes lie within the session")};
    if (!sUnchecked.isEmpty())
        return {Outcome::MatchesUnvouched, QStringLiteral("report matches, but ") + sUnchecked};
    if (session->isUnsigned())
        return {Outcome::MatchesUnvouched, QStringLiteral("report matches, but the seal is unsigned")};
    if (report.bFiltered)
        return {Outcome::Matches, QStringLiteral("report matches, for the part of the session its data filter keeps")};
    return {Outcome::Matches, QStringLiteral("report matches")};
}

} // namespace ReportCheck

#include "ReportCheck.h"

#include "database/SealKeyText.h"
#include "database/SessionLoader.h"
#include "database/SessionRow.h"
#include "database/SessionStore.h"

#include <QStringList>

#include <stdexcept>

namespace ReportCheck {

namespace {

Result mismatch(const QString &sWhat)
{
    return {Outcome::Mismatch, QStringLiteral("report does not match: ") + sWhat};
}

// What of the report's session and statistics differs from the stored session's, as
// the report prints them.
QStringList differences(const TReportSeal &report, SessionStore &store)
{
    QStringList differ;
    TdbResultSet header;
    if (!store.RetreiveSessionList(header, {QStringLiteral("sReportId=?"), {report.sReportID}})
        && !store.lastError().isEmpty())
        throw std::runtime_error(store.lastError().toStdString());
    if (!header.isEmpty()) {
        header.first();
        const TSessionInfo stored = SessionRow::Read(header);
        if (report.sTitle != stored.sShowTitle)
            differ << QStringLiteral("title");
        if (report.sTimeCodeStart != stored.sTimeCodeStart)
            differ << QStringLiteral("start timecode");
        if (report.sTimeCodeEnd != stored.sTimeCodeEnd)
            differ << QStringLiteral("end timecode");
    }
    // A part of the session has figures of its own, which the stored session cannot
    // give back.
    if (report.bFiltered)
        return differ;

    const TSessionLoad stored = SessionLoader::Load(store, report.sReportID, {});
    if (!stored.sError.isEmpty())
        throw std::runtime_error(stored.sError.toStdString());
    if (report.iSamples != stored.samples.size())
        differ << QStringLiteral("sample count");
    // Every report prints the final integrated loudness: a report without it has lost
    // what it proves.
    bool bIntegrated = false;
    for (const TReportSeal::Statistic &statistic : report.statistics) {
        const std::optional<DataSelection::Statistic> kind = ReportSeal::StatisticKind(statistic.sName);
        bIntegrated = bIntegrated || kind == DataSelection::Statistic::IntegratingFinal;
        const bool bSame = kind && statistic.sValue == ReportSeal::StatisticValue(*kind, stored.statistics)
                           && statistic.sTimeCode
                                  == (*kind == DataSelection::Statistic::PeakCount
                                          ? QString()
                                          : stored.statistics.value(*kind).sTimeCode);
        if (!bSame)
            differ << QStringLiteral("statistic ") + statistic.sName;
    }
    if (!bIntegrated)
        differ << QStringLiteral("statistics");
    return differ;
}

} // namespace

Result Check(const TReportSeal &report, const std::optional<SealVerdict> &session, SessionStore &store)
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
    differ << differences(report, store);
    if (!differ.isEmpty())
        return mismatch(differ.join(QStringLiteral(", ")));
    if (report.bFiltered)
        return {Outcome::MatchesUnvouched,
                QStringLiteral("report matches, but it shows a part of the session: its figures are not checked")};
    if (session->isUnsigned())
        return {Outcome::MatchesUnvouched, QStringLiteral("report matches, but the seal is unsigned")};
    return {Outcome::Matches, QStringLiteral("report matches")};
}

} // namespace ReportCheck

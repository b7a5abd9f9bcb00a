#include "seal/ReaderChain.h"

#include "seal/SealTables.h"
#include "seal/SessionEditHistory.h"

#include <exception>

namespace ReaderChain {

std::optional<SessionChain> begin(SealTables &tables, const QString &sReportID)
{
    try {
        const std::optional<SealTables::SealRow> seal = tables.seal(sReportID);
        if (!seal)
            return std::nullopt;
        // Begun as the check begins it: from the values the edited fields held when sealed.
        const SessionEditHistory::Chain edits = SessionEditHistory::follow(
            tables, sReportID, QByteArray::fromHex(seal->sChainHead.toUtf8()));
        SessionChain chain = SessionChain::begin(tables, sReportID, edits.sealedValues);
        if (!chain.found())
            return std::nullopt;
        return chain;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace ReaderChain

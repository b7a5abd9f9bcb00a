/*
 * Gaps among the loaded samples are found first. The verdict's statistics and gaps are then either
 * copied from the load or taken from a second read with no filter.
 */
#include "verdict/VerdictBasis.h"

VerdictBasis VerdictBasis::Read(const TSessionLoad &load, const TSqlFilter &filter, const StoreLocation &location,
                                const QString &sSessionId)
{
    VerdictBasis basis;
    basis.loadedGaps = SessionGaps::Find(load.samples);
    basis.bFiltered = !filter.isEmpty();
    if (!basis.bFiltered) {
        basis.statistics = load.statistics;
        basis.gaps = basis.loadedGaps;
        return basis;
    }
    // The statistics and gaps from this read are taken even when it sets sError.
    const TSessionLoad whole = SessionLoader::Load(location, sSessionId, {}, SessionLoader::SealRecords::Skipped);
    basis.sError = whole.sError;
    basis.statistics = whole.statistics;
    basis.gaps = SessionGaps::Find(whole.samples);
    return basis;
}

#include "database/StoreSealCheck.h"

#include "database/SessionSealStore.h"
#include "database/SessionStoreFactory.h"

namespace StoreSealCheck {

std::optional<SealVerdict> verify(const StoreLocation &location, const QString &sReportID)
{
    if (!location.isServer())
        return SessionSealStore::verifyFile(location.sFile, sReportID);
    if (sReportID.isEmpty())
        return std::nullopt;
    QString sError;
    const std::unique_ptr<SessionStore> store = SessionStoreFactory::open(location, sError);
    SealVerdict verdict;
    if (!store || !store->VerifySessionSeal(sReportID, verdict))
        return std::nullopt;
    return verdict;
}

} // namespace StoreSealCheck

/*
 * Keeps the configured network instruments by index. Add and edit both fill the connection fields
 * through assignConnection, which also sets bValid, so editing a removed entry brings it back.
 * Removal only clears bValid, and visibleIndexes skips such entries, so indexes stay stable. The
 * serial number is set only when an entry is added.
 */
#include "instrument/NetworkInstrumentList.h"

namespace {

void assignConnection(TInstrumentInfo &entry, const QString &sInstrumentName, const QString &sHostName,
                      const QString &sUserName, const QString &sPassword, int iPort, bool bUseNetFinderName)
{
    entry.sInstrumentName = sInstrumentName;
    entry.sHostName = sHostName;
    entry.sUserName = sUserName;
    entry.sPassword = sPassword;
    entry.iPort = iPort;
    entry.bNetFinderName = bUseNetFinderName;
    entry.bValid = true;
}

} // namespace

int NetworkInstrumentList::AddNetworkInstrument(const QString &sInstrumentName, const QString &sHostName,
                                                const QString &sUserName, const QString &sPassword, int iPort,
                                                bool bUseNetFinderName, const TInstrumentInfo &rActiveNetworkCFG)
{
    TInstrumentInfo entry;
    assignConnection(entry, sInstrumentName, sHostName, sUserName, sPassword, iPort, bUseNetFinderName);
    entry.iSerialNo = rActiveNetworkCFG.iSerialNo;
    aNetworkInstruments.append(entry);
    // The count after the append is returned, so the new entry sits at the result minus one;
    // adding to an empty list returns 1, with the entry at index 0.
    return count();
}

bool NetworkInstrumentList::EditNetworkInstrument(int iIndex, const QString &sInstrumentName, const QString &sHostName,
                                                  const QString &sUserName, const QString &sPassword, int iPort,
                                                  bool bUseNetFinderName)
{
    if (!contains(iIndex))
        return false;
    // Edit does not touch iSerialNo, because assignConnection leaves it alone.
    assignConnection(aNetworkInstruments[iIndex], sInstrumentName, sHostName, sUserName, sPassword, iPort,
                     bUseNetFinderName);
    return true;
}

bool NetworkInstrumentList::RemoveNetworkInstrument(int iIndex)
{
    if (!contains(iIndex))
        return false;
    // The entry keeps its values, so an edit at the same index can make it valid again.
    aNetworkInstruments[iIndex].bValid = false;
    return true;
}

QList<int> NetworkInstrumentList::visibleIndexes() const
{
    QList<int> indexes;
    for (int i = 0; i < count(); ++i) {
        // Entries are tested in index order, which is why the result is ascending.
        if (aNetworkInstruments.at(i).bValid)
            indexes.append(i);
    }
    return indexes;
}

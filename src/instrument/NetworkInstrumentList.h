#pragma once

#include "settings/SharedRecords.h"

#include <QList>

// The configured network instruments, in the order they were added. A removed
// entry stays in the list with bValid false, so the indexes of the entries after it
// (which the instrument tree uses as tags) do not move until the list is next
// loaded; it is neither shown nor written back to the settings.
class NetworkInstrumentList
{
public:
    // Appends a valid entry with these values. Its serial number is the one the
    // active instrument record holds, which is where the editor's test connection
    // leaves the serial number it found. Returns the new number of entries.
    int AddNetworkInstrument(const QString &sInstrumentName, const QString &sHostName, const QString &sUserName,
                             const QString &sPassword, int iPort, bool bUseNetFinderName,
                             const TInstrumentInfo &rActiveNetworkCFG);

    // Replaces the connection values of the entry at iIndex and makes it valid
    // again; the serial number is kept. Returns false, changing nothing, when
    // iIndex designates no entry.
    bool EditNetworkInstrument(int iIndex, const QString &sInstrumentName, const QString &sHostName,
                               const QString &sUserName, const QString &sPassword, int iPort, bool bUseNetFinderName);

    // Marks the entry at iIndex as removed. Returns false when iIndex designates no
    // entry.
    bool RemoveNetworkInstrument(int iIndex);

    // The indexes of the entries still in use, ascending: what the instrument tree
    // shows and what the settings file receives.
    QList<int> visibleIndexes() const;

    bool contains(int iIndex) const { return iIndex >= 0 && iIndex < aNetworkInstruments.size(); }
    const TInstrumentInfo &at(int iIndex) const { return aNetworkInstruments.at(iIndex); }
    int count() const { return static_cast<int>(aNetworkInstruments.size()); }

    // The whole list, removed entries included, as the settings loader fills it.
    const QList<TInstrumentInfo> &entries() const { return aNetworkInstruments; }
    void setEntries(const QList<TInstrumentInfo> &entries) { aNetworkInstruments = entries; }

private:
    QList<TInstrumentInfo> aNetworkInstruments;
};

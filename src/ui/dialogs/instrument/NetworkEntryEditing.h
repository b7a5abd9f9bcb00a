#pragma once

// The network instrument editor's hand-off: running TfrmAddNetworkInstrument to add an
// entry to the list of network instruments or to edit one, and removing one. Apart
// from the selection dialog, which only rebuilds its tree and selects what changed.
// Each function changes the list it is given, and only once the editor was left with
// OK (a removal at once).

#include <QList>

#include <optional>

class QString;
class TfrmAddNetworkInstrument;
struct TInstrumentInfo;

namespace NetworkEntryEditing {

// Runs the editor for a new entry titled sTitle: the index of the entry added (with
// the serial number the editor's test found), or nothing when the editor was cancelled.
std::optional<int> add(TfrmAddNetworkInstrument &editor, const QString &sTitle, QList<TInstrumentInfo> &entries);

// Runs the editor on entry iIndex: false when there is no such entry or the editor
// was cancelled.
bool edit(TfrmAddNetworkInstrument &editor, int iIndex, QList<TInstrumentInfo> &entries);

// False when there is no such entry.
bool remove(int iIndex, QList<TInstrumentInfo> &entries);

} // namespace NetworkEntryEditing

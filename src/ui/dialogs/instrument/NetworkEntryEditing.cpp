/*
 * Each function copies the caller's entries into a local NetworkInstrumentList, lets that list
 * make the change, and copies the result back into entries only on success. add and edit first run
 * the editor modally through DialogSeam and treat a Tag of 1 as OK.
 */
#include "ui/dialogs/instrument/NetworkEntryEditing.h"

#include "instrument/NetworkInstrumentList.h"
#include "ui/dialogs/instrument/FormAddNetworkInstrument.h"
#include "ui/platform/DialogSeam.h"

namespace NetworkEntryEditing {

std::optional<int> add(TfrmAddNetworkInstrument &editor, const QString &sTitle, QList<TInstrumentInfo> &entries)
{
    editor.PrepareForAdd(sTitle);
    DialogSeam::execDialog(editor);
    if (editor.Tag() != 1)
        return std::nullopt;
    NetworkInstrumentList list;
    list.setEntries(entries);
    TInstrumentInfo tested;
    // Only the serial number found by the editor's test is set on tested; its other fields keep
    // their defaults.
    tested.iSerialNo = editor.TestedSerialNo();
    // AddNetworkInstrument's return value minus one becomes the index, so a return of 5 gives
    // index 4.
    const int iAdded = list.AddNetworkInstrument(editor.InstrumentName(), editor.HostName(), editor.UserName(),
                                                 editor.Password(), editor.Port(), editor.UseNetFinderName(), tested)
                       - 1;
    entries = list.entries();
    return iAdded;
}

bool edit(TfrmAddNetworkInstrument &editor, int iIndex, QList<TInstrumentInfo> &entries)
{
    NetworkInstrumentList list;
    list.setEntries(entries);
    // The index is checked before the editor opens, so an unknown index never shows it.
    if (!list.contains(iIndex))
        return false;
    editor.PrepareForEdit(list.at(iIndex));
    DialogSeam::execDialog(editor);
    if (editor.Tag() != 1)
        return false;
    list.EditNetworkInstrument(iIndex, editor.InstrumentName(), editor.HostName(), editor.UserName(), editor.Password(),
                               editor.Port(), editor.UseNetFinderName());
    entries = list.entries();
    return true;
}

bool remove(int iIndex, QList<TInstrumentInfo> &entries)
{
    NetworkInstrumentList list;
    list.setEntries(entries);
    // When the removal fails, entries is left exactly as it was given.
    if (!list.RemoveNetworkInstrument(iIndex))
        return false;
    entries = list.entries();
    return true;
}

} // namespace NetworkEntryEditing

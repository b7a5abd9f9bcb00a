#pragma once

// The nodes of the instrument selection dialog's tree: a root for the computer's serial
// ports and one for the network instruments, each child tagged with its port number or
// its index in the list of network instruments, and the instrument in use in bold.
// Apart from the dialog, whose commands only read the tags back.

#include "instrument/ComPortMapping.h"

#include <QList>
#include <Qt>

class QString;
class QTreeWidget;
class QTreeWidgetItem;
struct TInstrumentInfo;

namespace InstrumentTreeNodes {

// Where a node keeps its tag: the two roots, and kTagOffset + the port number or the index.
constexpr int kTagRole = Qt::UserRole;
enum : int { kTagComRoot = 1, kTagNetworkRoot = 2, kTagOffset = 100 };

struct TRoots
{
    QTreeWidgetItem *com = nullptr;
    QTreeWidgetItem *network = nullptr;
    // The node of the active instrument, or null.
    QTreeWidgetItem *inUse = nullptr;
};

// Adds both roots with their children to the empty tree. Network entries that are not
// valid are left out; their indexes are kept for the others.
TRoots fill(QTreeWidget &tree, const QList<TComPortEntry> &ports, const QList<TInstrumentInfo> &entries,
            const TInstrumentInfo &active, int iLNG);

// A network entry's node text: its name and, in brackets, its host.
QString networkNodeText(const TInstrumentInfo &entry);

// The computer's serial ports in ascending number, as the mapping in force lists them;
// ports without a number are left out.
QList<TComPortEntry> availablePorts();

// The first node in tree order whose text (letter case ignored) is sText, or null.
QTreeWidgetItem *findByText(QTreeWidget &tree, const QString &sText, bool bMakeVisible);

} // namespace InstrumentTreeNodes

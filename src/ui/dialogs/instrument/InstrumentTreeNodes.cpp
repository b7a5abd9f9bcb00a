/*
 * Builds the two-root tree of the instrument selection dialog and finds nodes in it again. fill
 * adds the serial-port root first and the network root second. Each node carries a tag under
 * kTagRole: a root constant, or kTagOffset plus a port number or list index, so the dialog can
 * read it back. Both roots write into the same inUse slot, and fill then puts that one node in
 * bold with a tooltip. availablePorts prepares the port list that fill takes, and findByText
 * locates a node by its first-column text.
 */
#include "ui/dialogs/instrument/InstrumentTreeNodes.h"

#include "settings/SharedRecords.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/TreeIcons.h"

#include <QCoreApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

using namespace InstrumentTreeNodes;

// A network entry is active only when the active instrument is not a serial port, has a non-empty
// host, and agrees on host, port and name. An empty active host therefore never marks a node, not
// even an entry whose host is also empty.
bool isActive(const TInstrumentInfo &active, const TInstrumentInfo &entry)
{
    return !active.bComPort && !active.sHostName.isEmpty() && active.sHostName == entry.sHostName
           && active.iPort == entry.iPort && active.sInstrumentName == entry.sInstrumentName;
}

QTreeWidgetItem *addComRoot(QTreeWidget &tree, const QList<TComPortEntry> &ports, const TInstrumentInfo &active,
                            int iLNG, QTreeWidgetItem *&inUse)
{
    auto *root = new QTreeWidgetItem(&tree, {Catalogue::Text(Catalogue::LocalInstruments, iLNG)});
    root->setData(0, kTagRole, kTagComRoot);
    root->setIcon(0, TreeIcons::icon(TreeIcons::Picture::Computer));
    for (const TComPortEntry &port : ports) {
        auto *node = new QTreeWidgetItem(root, {QStringLiteral("COM%1").arg(port.iPort), port.sDevice});
        // The tag is the port number plus kTagOffset, so COM3 gets 103. With ports taken from
        // availablePorts the number is at least 1, so the tag is at least 101 and never meets the
        // root tags 1 and 2.
        node->setData(0, kTagRole, port.iPort + kTagOffset);
        node->setIcon(0, TreeIcons::icon(TreeIcons::Picture::Port));
        // The device column is drawn in the tree's disabled text colour, so it reads as secondary
        // information.
        node->setForeground(1, tree.palette().brush(QPalette::Disabled, QPalette::Text));
        // When two ports share a number, the later one overwrites inUse.
        if (active.bComPort && active.iPort == port.iPort)
            inUse = node;
    }
    return root;
}

QTreeWidgetItem *addNetworkRoot(QTreeWidget &tree, const QList<TInstrumentInfo> &entries, const TInstrumentInfo &active,
                                int iLNG, QTreeWidgetItem *&inUse)
{
    auto *root = new QTreeWidgetItem(&tree, {Catalogue::Text(Catalogue::NetworkInstruments, iLNG)});
    root->setData(0, kTagRole, kTagNetworkRoot);
    root->setIcon(0, TreeIcons::icon(TreeIcons::Picture::Network));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TInstrumentInfo &entry = entries.at(i);
        if (!entry.bValid)
            continue;
        auto *node = new QTreeWidgetItem(root, {networkNodeText(entry)});
        // The tag uses the entry's position in entries, not its row among the shown nodes. With
        // entries 0 valid, 1 invalid and 2 valid, the nodes get tags 100 and 102.
        node->setData(0, kTagRole, static_cast<int>(i) + kTagOffset);
        node->setIcon(0, TreeIcons::icon(TreeIcons::Picture::Network));
        if (isActive(active, entry))
            inUse = node;
    }
    return root;
}

} // namespace

namespace InstrumentTreeNodes {

TRoots fill(QTreeWidget &tree, const QList<TComPortEntry> &ports, const QList<TInstrumentInfo> &entries,
            const TInstrumentInfo &active, int iLNG)
{
    TRoots roots;
    // bComPort decides which of the two helpers can set inUse, so at most one node in the whole
    // tree is marked.
    roots.com = addComRoot(tree, ports, active, iLNG, roots.inUse);
    roots.network = addNetworkRoot(tree, entries, active, iLNG, roots.inUse);
    if (QTreeWidgetItem *inUse = roots.inUse) {
        QFont font = inUse->font(0);
        font.setBold(true);
        inUse->setFont(0, font);
        inUse->setToolTip(0, QCoreApplication::translate("TfrmInstrumentSelect", "In use: %1").arg(inUse->text(0)));
    }
    return roots;
}

QString networkNodeText(const TInstrumentInfo &entry)
{
    // An entry named "Meter" on host "studio" gives "Meter (studio)"; findByText can look this
    // text up again.
    return entry.sInstrumentName + QStringLiteral(" (") + entry.sHostName + u')';
}

QList<TComPortEntry> availablePorts()
{
    QList<TComPortEntry> ports = ComPortMapping::active().availablePorts();
    // Non-positive numbers are dropped before sorting. stable_sort keeps the mapping's own order
    // among ports that share a number.
    ports.removeIf([](const TComPortEntry &entry) { return entry.iPort <= 0; });
    std::stable_sort(ports.begin(), ports.end(),
                     [](const TComPortEntry &a, const TComPortEntry &b) { return a.iPort < b.iPort; });
    return ports;
}

QTreeWidgetItem *findByText(QTreeWidget &tree, const QString &sText, bool bMakeVisible)
{
    // The iterator walks every node depth-first in tree order, children of collapsed nodes
    // included. Only the first case-insensitive match is returned.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if ((*it)->text(0).compare(sText, Qt::CaseInsensitive) == 0) {
            if (bMakeVisible)
                tree.scrollToItem(*it);
            return *it;
        }
    }
    return nullptr;
}

} // namespace InstrumentTreeNodes

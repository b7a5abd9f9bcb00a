#pragma once

// Items whose text may be cut for their room: a text longer than its cell ends in "…"
// (as the view draws it) and shows whole in the item's tool tip, before the tool tip
// the item has of its own. Items of a list that is never to scroll sideways ask for
// no width, so each is as wide as the list.

#include <QStyledItemDelegate>

class ElidedItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class TWidth { OfText, OfView };

    explicit ElidedItemDelegate(TWidth width, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The whole text of an item that shows it cut in `option`'s room; empty when it fits.
    QString cutText(const QStyleOptionViewItem &option, const QModelIndex &index) const;

private:
    TWidth m_width;
};

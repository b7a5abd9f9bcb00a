#pragma once

// How the session list draws its rows: a session being logged (here, or on a server
// by another logger) in a light green tint, the focused row in a light blue one, a
// session waiting in the local spool for the server in a light yellow one, its title
// in italics and a tool tip saying that it waits, and
// beside each title, at the right of the cell, the session's date and time in small
// bold figures.

#include "settings/OptionRecords.h"

#include <QStyledItemDelegate>

#include <functional>

struct TSessionListLook
{
    TColor clFill = Colors::clWhite;
    TColor clBorder = Colors::clSilver;
};

// The row of the session being logged in lime, the selected and focused row in navy
// (with a navy border also when it is the logged one), any other row white with a
// silver border.
TSessionListLook SessionListCellLook(bool bSelectedFocused, bool bLogged);

class TSessionListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // loggedSession gives the report id of the session being logged, empty when none.
    TSessionListDelegate(std::function<QString()> loggedSession, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    std::function<QString()> m_loggedSession;
};

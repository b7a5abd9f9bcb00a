#pragma once

// Keyboard movement through a row of two-digit time edits (hours, minutes, seconds of
// one or more times), so an operator can type a whole time without touching the mouse:
//
// - a digit overwrites the character after the caret;
// - a key other than the arrows, Tab, Shift and Backspace pressed with the caret at
//   position 1 moves on once the key has reached the edit (so typing "1", "2" into
//   "00" leaves "12" and the focus in the next edit);
// - such a key released with the caret at position 2 moves on as well;
// - Left or Up with the caret at position 0 and nothing selected moves back, Right
//   or Down with the caret at position 1 and nothing selected moves on.
//
// Moving on puts the caret at the start of the next edit, moving back before the last
// character of the previous one. A step is taken only to an enabled edit and only
// while the window is visible. Each edit accepts digits only, at most two.
//
// The chain watches the edits it is given (it installs itself as their event filter)
// and belongs to the caller as a QObject child; the edits must outlive it or share its
// parent.

#include <QList>
#include <QObject>

class QLineEdit;
class QWidget;

class TimeEditChain : public QObject
{
    Q_OBJECT

public:
    TimeEditChain(const QList<QLineEdit *> &edits, QObject *parent = nullptr);

    // A two-digit time edit as every time dialog shows it: "00", centred, as wide as
    // two digits and a frame in its font.
    static QLineEdit *CreateEdit(const QString &sName, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveNext(int index);
    void movePrevious(int index);

    QList<QLineEdit *> m_edits;
};

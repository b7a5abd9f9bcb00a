/*
 * Chains two-digit line edits so that typing and the arrow keys carry the focus from one edit to
 * the next. The constructor limits each edit to two digits and installs the chain as the edit's
 * event filter. eventFilter decides on each key press and release in the watched edits. moveNext
 * and movePrevious then move the focus, leaving the caret at a fixed place in the edit they reach.
 */
#include "ui/widgets/TimeEditChain.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// Where typing would go: the start of a selection, else the caret.
int caretOf(const QLineEdit &edit)
{
    return edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
}

bool isMovementKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
        return true;
    default:
        return false;
    }
}

bool isDigit(const QKeyEvent &event)
{
    const QString text = event.text();
    // Only one typed character from 0 to 9 counts; keys with no text, or with more than one
    // character, are not digits.
    return text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
}

} // namespace

TimeEditChain::TimeEditChain(const QList<QLineEdit *> &edits, QObject *parent)
    : QObject(parent)
    , m_edits(edits)
{
    for (QLineEdit *edit : m_edits) {
        edit->setMaxLength(2);
        // The validator is the edit's child and is deleted with it; together with the maximum
        // length it rejects a third character.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edit));
        edit->installEventFilter(this);
    }
}

bool TimeEditChain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const int index = static_cast<int>(m_edits.indexOf(edit));
    // Events of widgets that are not in the chain pass through untouched.
    if (index < 0)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);

    if (event->type() == QEvent::KeyRelease) {
        // A release with the caret at 2, after both digits, moves on unless the key only moves the
        // caret; returning false still lets the edit see the release.
        if (!isMovementKey(key->key()) && caretOf(*edit) == 2)
            moveNext(index);
        return false;
    }

    const bool bNoSelection = !edit->hasSelectedText();
    const int caret = caretOf(*edit);
    // Only a bare caret at the edge moves back; with a selection, Left collapses it inside the
    // edit as usual.
    if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Up) && caret == 0 && bNoSelection) {
        movePrevious(index);
        return true;
    }
    if ((key->key() == Qt::Key_Right || key->key() == Qt::Key_Down) && caret == 1 && bNoSelection) {
        moveNext(index);
        return true;
    }
    const bool bMoveOn = caret == 1 && key->key() != Qt::Key_Backspace && !isMovementKey(key->key());
    // Selecting the character at the caret makes the typed digit replace it: in "00" with the
    // caret at 0, typing 1 gives "10" rather than a rejected third character.
    if (isDigit(*key) && caret < edit->text().size())
        edit->setSelection(caret, 1);
    if (!bMoveOn)
        return false;
    // The key belongs to the edit it was pressed in; only then does the focus move on.
    static_cast<QObject *>(edit)->event(event);
    // The index is the edit the key was pressed in, so the step goes to its neighbour.
    moveNext(index);
    return true;
}

void TimeEditChain::moveNext(int index)
{
    if (index + 1 >= m_edits.size())
        return;
    QLineEdit *next = m_edits.at(index + 1);
    // No step is taken into a disabled edit, or while the window is hidden.
    if (!next->isEnabled() || !next->window()->isVisible())
        return;
    next->setFocus(Qt::OtherFocusReason);
    next->deselect();
    next->setCursorPosition(0);
}

void TimeEditChain::movePrevious(int index)
{
    if (index <= 0)
        return;
    QLineEdit *previous = m_edits.at(index - 1);
    if (!previous->isEnabled() || !previous->window()->isVisible())
        return;
    previous->setFocus(Qt::OtherFocusReason);
    previous->deselect();
    // For "45" the caret lands at 1, between the digits; an empty edit gives 0.
    previous->setCursorPosition(std::max<int>(0, static_cast<int>(previous->text().size()) - 1));
}

QLineEdit *TimeEditChain::CreateEdit(const QString &sName, QWidget *parent)
{
    auto *edit = new QLineEdit(QStringLiteral("00"), parent);
    edit->setObjectName(sName);
    edit->setAlignment(Qt::AlignCenter);
    // Three digits' width plus 12 pixels leaves room for two centred digits and the frame.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    return edit;
}

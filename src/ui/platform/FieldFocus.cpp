/*
 * Finds a window's first focusable field, and names fields for screen readers after their labels.
 * A field is recognised by its widget class, and a widget inside another field, such as a spin
 * box's edit box, stands for that outer field. NameFields makes one pass with a set of fields
 * already named: labels with buddies first, then the label-before-field pairs of each layout, so
 * the first label found wins. A name taken from a label is also stored in a dynamic property. A
 * later pass can then replace it with the label's current text, while names set any other way
 * stay.
 */
#include "ui/platform/FieldFocus.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>

namespace FieldFocus {

namespace {

// A spin box's or combo box's own edit box is part of that field.
QWidget *outermostField(QWidget *widget, const QWidget &window)
{
    QWidget *field = widget;
    // The walk stops at the window and keeps the highest field ancestor, so a line edit inside a
    // spin box inside a combo box would give the combo box.
    for (QWidget *up = widget->parentWidget(); up && up != &window; up = up->parentWidget()) {
        if (IsField(*up))
            field = up;
    }
    return field;
}

QString nameOf(const QLabel &label)
{
    // For example, "Ti&me .:" loses its ampersand, then the colon, the point and the trailing
    // space, and ends as "Time".
    QString name = label.text();
    name.remove(u'&');
    name = name.trimmed();
    while (name.endsWith(u':') || name.endsWith(u'.'))
        name.chop(1);
    return name.trimmed();
}

// The name last given after a label: a dialog made once is shown again after a change
// of language, and its fields must not keep the words of the first showing. A name a
// field was given otherwise stays.
constexpr char kNamedAfterLabel[] = "vexoNamedAfterLabel";

// The fields named in this pass: the first label found for a field names it.
using Named = QSet<const QWidget *>;

void name(QWidget *field, const QLabel *label, Named &named)
{
    // A field already named in this pass keeps its first label's name.
    if (!field || !label || !IsField(*field) || named.contains(field))
        return;
    const QString sCurrent = field->accessibleName();
    // A name differs from the stored property only when it was set otherwise, so it is kept; an
    // empty name or the last label-given name may be replaced.
    if (!sCurrent.isEmpty() && sCurrent != field->property(kNamedAfterLabel).toString())
        return;
    const QString sName = nameOf(*label);
    // A label that reduces to nothing leaves the field unnamed and unrecorded, so a later label
    // can still name it.
    if (!sName.isEmpty()) {
        field->setAccessibleName(sName);
        field->setProperty(kNamedAfterLabel, sName);
        named.insert(field);
    }
}

const QLabel *labelIn(const QLayoutItem *item)
{
    return item ? qobject_cast<const QLabel *>(item->widget()) : nullptr;
}

void nameByLayout(QLayout &layout, Named &named)
{
    if (auto *form = qobject_cast<QFormLayout *>(&layout)) {
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
            if (field)
                name(field->widget(), labelIn(form->itemAt(row, QFormLayout::LabelRole)), named);
        }
    } else if (auto *grid = qobject_cast<QGridLayout *>(&layout)) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            // Column 0 has no cell to its left, so each cell from column 1 on takes the label
            // directly before it.
            for (int column = 1; column < grid->columnCount(); ++column) {
                const QLayoutItem *field = grid->itemAtPosition(row, column);
                if (field)
                    name(field->widget(), labelIn(grid->itemAtPosition(row, column - 1)), named);
            }
        }
    } else if (auto *row = qobject_cast<QBoxLayout *>(&layout)) {
        // Only horizontal box layouts pair neighbours; a vertical one names nothing. A spacer item
        // has no widget, so name returns early for it.
        const bool bRow = row->direction() == QBoxLayout::LeftToRight || row->direction() == QBoxLayout::RightToLeft;
        for (int index = 1; bRow && index < row->count(); ++index)
            name(row->itemAt(index)->widget(), labelIn(row->itemAt(index - 1)), named);
    }
}

} // namespace

bool IsField(const QWidget &widget)
{
    return qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QAbstractSpinBox *>(&widget)
           || qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QAbstractItemView *>(&widget)
           || qobject_cast<const QTextEdit *>(&widget) || qobject_cast<const QPlainTextEdit *>(&widget);
}

void FocusFirstField(QWidget &window)
{
    // The focus chain loops back to the window, which ends the walk. Widgets of other windows,
    // disabled ones, those hidden relative to the window and those without tab focus are skipped.
    for (QWidget *next = window.nextInFocusChain(); next && next != &window; next = next->nextInFocusChain()) {
        if (!window.isAncestorOf(next) || !next->isEnabled() || !next->isVisibleTo(&window)
            || !(next->focusPolicy() & Qt::TabFocus))
            continue;
        QWidget *field = outermostField(next, window);
        if (IsField(*field)) {
            field->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void NameFields(QWidget &window)
{
    Named named;
    // Buddy labels are handled before layouts, so a buddy wins over a neighbouring label in the
    // same layout.
    for (const QLabel *label : window.findChildren<QLabel *>())
        name(label->buddy(), label, named);
    for (QLayout *layout : window.findChildren<QLayout *>())
        nameByLayout(*layout, named);
}

} // namespace FieldFocus

/*
 * Shows a session's edit history in a label. showEdits keeps the list and render rebuilds the text
 * from it; render runs again on a language change so the translated texts follow.
 */
#include "ui/pages/SessionEditList.h"

#include <QDateTime>
#include <QEvent>

namespace {

constexpr qsizetype kShownEdits = 5;

} // namespace

SessionEditList::SessionEditList(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("lblSessionEdits"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("QLabel { background: #eef3fb; border: 1px solid #9db4d8; padding: 2px 8px; }"));
    hide();
}

void SessionEditList::showEdits(const QList<SessionEdit> &edits)
{
    m_edits = edits;
    render();
}

void SessionEditList::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        render();
    QLabel::changeEvent(event);
}

void SessionEditList::render()
{
    // With nothing to list, the label is hidden and cleared of what it showed before.
    setVisible(!m_edits.isEmpty());
    if (m_edits.isEmpty()) {
        clear();
        return;
    }
    // An unknown field key is shown as stored, since it is the default passed to value().
    const QHash<QString, QString> fieldNames{
        {QStringLiteral("sTitle"), tr("Show title")},
        {QStringLiteral("sNo"), tr("Show number")},
        {QStringLiteral("sOperator"), tr("Operator name")},
        {QStringLiteral("sFormat"), tr("Format")},
        {QStringLiteral("sNotes"), tr("Notes")},
    };
    QStringList lines;
    for (const SessionEdit &edit : std::as_const(m_edits)) {
        // A time that does not parse as ISO is shown as stored.
        const QDateTime at = QDateTime::fromString(edit.sEditedAt, Qt::ISODate);
        lines << tr("%1 UTC  %2: \u201c%3\u201d \u2192 \u201c%4\u201d  (%5 on %6)")
                     .arg(at.isValid() ? at.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : edit.sEditedAt,
                          fieldNames.value(edit.sField, edit.sField), edit.sOldValue.simplified(),
                          edit.sNewValue.simplified(), edit.sUser, edit.sHost);
    }
    const QString sHeading = tr("Edited since it was sealed:");
    setToolTip(sHeading + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    // The latest edits only, so that a long history leaves the samples their room.
    const qsizetype iEarlier = qMax<qsizetype>(0, lines.size() - kShownEdits);
    QStringList shown{sHeading};
    if (iEarlier > 0)
        shown << tr("%1 earlier edits: see the tool tip").arg(iEarlier);
    shown << lines.mid(iEarlier);
    setText(shown.join(QLatin1Char('\n')));
}

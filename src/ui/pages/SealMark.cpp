#include "ui/pages/SealMark.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

constexpr const char *kNeutral = "background: #f0f0f0; border: 1px solid #9e9e9e; color: #303030;";

QString translated(const char *source)
{
    return QCoreApplication::translate("SealMark", source);
}

} // namespace

SealMark::SealMark(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("lblSeal"));
    setTextFormat(Qt::PlainText);
    hide();
}

QString SealMark::verdictText(const std::optional<SealVerdict> &verdict)
{
    if (!verdict)
        return translated(QT_TRANSLATE_NOOP("SealMark", "? Seal: could not be checked"));
    switch (verdict->state) {
    case SealVerdict::State::Intact:
        if (verdict->isUnsigned())
            return translated(QT_TRANSLATE_NOOP("SealMark", "✔ Seal: intact, but unsigned"));
        if (verdict->bSealedLater)
            return translated(QT_TRANSLATE_NOOP("SealMark", "✔ Seal: intact (sealed later, on request)"));
        if (verdict->bSealedAfterInterruption)
            return translated(QT_TRANSLATE_NOOP("SealMark", "✔ Seal: intact (sealed after an interruption)"));
        return translated(QT_TRANSLATE_NOOP("SealMark", "✔ Seal: intact"));
    case SealVerdict::State::Unsealed:
        return translated(QT_TRANSLATE_NOOP("SealMark", "Seal: not sealed"));
    case SealVerdict::State::SignatureInvalid:
        return translated(QT_TRANSLATE_NOOP("SealMark", "✖ Seal: signature invalid"));
    case SealVerdict::State::UnknownKey:
        return translated(QT_TRANSLATE_NOOP("SealMark", "✖ Seal: signed by an unknown key"));
    case SealVerdict::State::Altered:
        break;
    }
    if (verdict->iAlteredEdit > 0)
        return translated(QT_TRANSLATE_NOOP("SealMark", "✖ Seal: altered at edit %1")).arg(verdict->iAlteredEdit);
    if (!verdict->sField.isEmpty())
        return translated(QT_TRANSLATE_NOOP("SealMark", "✖ Seal: altered in the field %1")).arg(verdict->sField);
    if (verdict->iFirstBrokenSample > 0)
        return translated(QT_TRANSLATE_NOOP("SealMark", "✖ Seal: altered at sample %1"))
            .arg(verdict->iFirstBrokenSample);
    return translated(QT_TRANSLATE_NOOP("SealMark", "✖ Seal: altered (the chain head differs)"));
}

void SealMark::showChecking()
{
    m_bChecking = true;
    m_verdict.reset();
    paint(kNeutral);
}

void SealMark::showVerdict(const std::optional<SealVerdict> &verdict)
{
    m_bChecking = false;
    m_verdict = verdict;
    const bool bIntact = verdict && verdict->state == SealVerdict::State::Intact;
    const bool bBroken = verdict && !bIntact && verdict->state != SealVerdict::State::Unsealed;
    paint(bBroken   ? "background: #fde2e1; border: 1px solid #c62828; color: #8e0000;"
          : bIntact ? "background: #e6f4e6; border: 1px solid #2e7d32; color: #1b5e20;"
                    : kNeutral);
}

void SealMark::paint(const char *colours)
{
    setStyleSheet(QStringLiteral("QLabel { %1 padding: 2px 8px; }").arg(QLatin1String(colours)));
    showText();
    show();
}

void SealMark::clear()
{
    m_bChecking = false;
    m_verdict.reset();
    hide();
}

void SealMark::showText()
{
    setText(m_bChecking ? translated(QT_TRANSLATE_NOOP("SealMark", "Seal: checking…")) : verdictText(m_verdict));
}

void SealMark::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        showText();
    QLabel::changeEvent(event);
}

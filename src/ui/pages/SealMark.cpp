/*
 * Shows a label holding the seal check's state. showChecking() and showVerdict() record the state
 * and call paint(), which sets the colours and shows the label. showText() builds the words from
 * the recorded state, so setLanguage() can rewrite them at any time. clear() hides the label.
 */
#include "ui/pages/SealMark.h"

#include "seal/SealStatusText.h"
#include "text/MessageCatalogue.h"

namespace {

// This style is used while checking, for an unsealed session, and when there is no verdict.
constexpr const char *kNeutral = "background: #f0f0f0; border: 1px solid #9e9e9e; color: #303030;";

bool isDanish(int iLNG)
{
    return iLNG == Catalogue::kDanish;
}

// The words for a check after a sign: it tells at a glance whether the session can be
// trusted; an unsealed one neither can nor is known not to be.
QString verdictText(const std::optional<SealVerdict> &verdict, int iLNG)
{
    // The sign starts as "? " for a missing verdict. Intact gets a tick, unsealed gets no sign,
    // and every other state gets a cross.
    QString sSign = QStringLiteral("? ");
    if (verdict && verdict->state == SealVerdict::State::Intact)
        sSign = QStringLiteral("✔ ");
    else if (verdict && verdict->state == SealVerdict::State::Unsealed)
        sSign.clear();
    else if (verdict)
        sSign = QStringLiteral("✖ ");
    return sSign + (isDanish(iLNG) ? QStringLiteral("Segl: ") : QStringLiteral("Seal: "))
           + SealStatusText::Status(verdict, iLNG);
}

} // namespace

// The label stays hidden until the first check or verdict paints it.
SealMark::SealMark(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("lblSeal"));
    // Plain text keeps status words from being read as rich text.
    setTextFormat(Qt::PlainText);
    hide();
}

void SealMark::setLanguage(int iLNG)
{
    m_iLNG = iLNG;
    showText();
}

void SealMark::showChecking()
{
    // The verdict is reset, so a language change during the check still shows the checking text.
    m_bChecking = true;
    m_verdict.reset();
    paint(kNeutral);
}

void SealMark::showVerdict(const std::optional<SealVerdict> &verdict)
{
    m_bChecking = false;
    m_verdict = verdict;
    const bool bIntact = verdict && verdict->state == SealVerdict::State::Intact;
    // Broken means any state other than intact and unsealed. Unsealed and a missing verdict both
    // keep the neutral style.
    const bool bBroken = verdict && !bIntact && verdict->state != SealVerdict::State::Unsealed;
    paint(bBroken   ? "background: #fde2e1; border: 1px solid #c62828; color: #8e0000;"
          : bIntact ? "background: #e6f4e6; border: 1px solid #2e7d32; color: #1b5e20;"
                    : kNeutral);
}

void SealMark::paint(const char *colours)
{
    // Only the colours vary; the padding is the same for every state.
    setStyleSheet(QStringLiteral("QLabel { %1 padding: 2px 8px; }").arg(QLatin1String(colours)));
    showText();
    show();
}

void SealMark::clear()
{
    // The language is kept, so the next session's line uses it.
    m_bChecking = false;
    m_verdict.reset();
    hide();
}

void SealMark::showText()
{
    if (m_bChecking)
        setText(isDanish(m_iLNG) ? QStringLiteral("Segl: kontrolleres…") : QStringLiteral("Seal: checking…"));
    else
        setText(verdictText(m_verdict, m_iLNG));
}

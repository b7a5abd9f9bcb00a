/*
 * The whole text is stored, and fit works out the drawn lines and the tool tip from the present
 * width. fit runs whenever the text, fixed tool tip, size, font or style changes, and paintEvent
 * only draws the stored result. The size hint asks for the whole text, while the minimum accepts
 * four characters and an ellipsis.
 */
#include "ui/widgets/ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>

namespace {

// Room between the frame and the text.
constexpr int kTextMargin = 3;
// The least width asked for: a few characters and the ellipsis.
constexpr int kFewCharacters = 4;

} // namespace

ElidedLabel::ElidedLabel(ElidedText::TCut cut, QWidget *parent)
    : QFrame(parent)
    , m_cut(cut)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString &sText)
{
    // The same text again skips refitting and relayout.
    if (sText == m_sText)
        return;
    m_sText = sText;
    fit();
    // The size hint follows the text, so the layout is told to ask again.
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    return m_sShown;
}

void ElidedLabel::setFixedToolTip(const QString &sToolTip)
{
    m_sFixedToolTip = sToolTip;
    // A tool tip does not change the size, so no relayout is needed.
    fit();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    // Alignment affects only drawing, not which lines are cut.
    update();
}

QSize ElidedLabel::sizeHint() const
{
    return sizeFor(m_sText);
}

QSize ElidedLabel::sizeFor(const QString &sText) const
{
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    // For "ab\ncdef" the wider line sets the width and each line adds one font height. The frame
    // line and the 3-pixel margin count on both sides.
    const QStringList lines = sText.split(u'\n');
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    const int frame = 2 * (frameWidth() + kTextMargin);
    return {width + frame, int(lines.size()) * metrics.height() + frame};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize whole = sizeHint();
    // With 'x' 7 pixels wide and the ellipsis 10, few is 38; a 1-pixel frame adds 8, giving 46. A
    // narrower whole text asks for less.
    const int few = fontMetrics().horizontalAdvance(QString(kFewCharacters, u'x') + QChar(0x2026));
    return {qMin(whole.width(), few + 2 * (frameWidth() + kTextMargin)), whole.height()};
}

int ElidedLabel::textRoom() const
{
    // The margin comes off both sides, the same room paintEvent draws in.
    return contentsRect().width() - 2 * kTextMargin;
}

void ElidedLabel::fit()
{
    const QFontMetrics metrics = fontMetrics();
    QStringList shown;
    bool bCut = false;
    for (const QString &line : m_sText.split(u'\n')) {
        const ElidedText::TFit fitted = ElidedText::Fit(metrics, line, textRoom(), m_cut);
        shown << fitted.sShown;
        // One cut line is enough to make the whole multi-line text the tool tip.
        bCut = bCut || !fitted.sToolTip.isEmpty();
    }
    m_sShown = shown.join(u'\n');
    // A fixed tool tip wins. Otherwise the whole text is the tip only when some line was cut, and
    // there is no tip when none was.
    setToolTip(!m_sFixedToolTip.isEmpty() ? m_sFixedToolTip : bCut ? m_sText : QString());
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    {
        // A style sheet's background, as a plain label draws it.
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(kTextMargin, 0, -kTextMargin, 0);
    // All lines are drawn as one block, and the alignment places that block in the room.
    painter.drawText(room, int(m_alignment), m_sShown);
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The room has changed, so the lines are cut again for the new width.
    fit();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // A new font or style changes the metrics and the frame, so both the fit and the size hint
    // change.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fit();
        updateGeometry();
    }
}

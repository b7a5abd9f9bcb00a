/*
 * Shows a small window that stays on top of its owner, with a spinner and a bold text, while the
 * caller works. ShowWait sets the text, sizes and centres the window, shows it and paints it
 * before returning, and CloseWait hides it and resets its text and opacity. One timer moves the
 * spinner every 80 ms. A second timer raises the opacity after SetAlphaBlendValue(0) until the
 * window is fully opaque. A caller's text replaces the language default until CloseWait, and
 * UpdateStrings only changes the default.
 */
#include "ui/dialogs/FormWaitIndicator.h"

#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kSpokes = 12;
constexpr int kAnimationIntervalMs = 80;

// A ring of spokes whose bright one walks round.
class Spinner : public QWidget
{
public:
    explicit Spinner(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(32, 32);
    }

    void step()
    {
        // The step wraps at kSpokes, so 11 becomes 0 and the bright spoke goes round once every 12
        // ticks, about 960 ms.
        m_iStep = (m_iStep + 1) % kSpokes;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < kSpokes; ++i) {
            // The spoke of the current step has age 0, and the spokes behind it grow older. Adding
            // kSpokes keeps the left side of % from going negative, so step 2 and spoke 5 give (2
            // - 5 + 12) % 12 = 9.
            const int age = (m_iStep - i + kSpokes) % kSpokes;
            QColor color(0x20, 0x3A, 0x7A);
            // With integer division the alpha falls from 255 at age 0 to 255 - 2200/12 = 72 at age
            // 11, so the oldest spoke stays faintly visible.
            color.setAlpha(255 - age * 200 / kSpokes);
            p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
            // Each spoke is drawn straight up, 8 to 14 pixels from the centre. The rotations add
            // up, so spoke i ends at i × 30 degrees.
            p.drawLine(QPointF(0, -8), QPointF(0, -14));
            p.rotate(360.0 / kSpokes);
        }
    }

private:
    int m_iStep = 0;
};

} // namespace

TfrmWaitIndicator::TfrmWaitIndicator(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_owner(owner)
    , m_lblText(new QLabel(this))
    , m_imgAnimation(new Spinner(this))
    , m_tmrFade(new QTimer(this))
    , m_tmrAnimation(new QTimer(this))
{
    setObjectName(QStringLiteral("frmWaitIndicator"));
    // Together with WindowDoesNotAcceptFocus, this leaves keyboard focus with the owner when the
    // indicator appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_imgAnimation->setObjectName(QStringLiteral("imgAnimation"));
    m_tmrFade->setObjectName(QStringLiteral("tmrFade"));
    m_tmrAnimation->setObjectName(QStringLiteral("tmrAnimation"));

    QFont font = m_lblText->font();
    font.setBold(true);
    m_lblText->setFont(font);
    // The indicator shows over a window disabled for the wait, and is disabled with it:
    // its text keeps the colours of an active window, to be read as a message.
    QPalette palette = this->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::Window})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    setPalette(palette);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 20, 14);
    layout->setSpacing(14);
    layout->addWidget(m_imgAnimation);
    layout->addWidget(m_lblText, 1);

    m_tmrFade->setInterval(kFadeIntervalMs);
    connect(m_tmrFade, &QTimer::timeout, this, &TfrmWaitIndicator::fadeStep);
    m_tmrAnimation->setInterval(kAnimationIntervalMs);
    // The cast holds because m_imgAnimation is always the Spinner created in this constructor.
    connect(m_tmrAnimation, &QTimer::timeout, this, [this] { static_cast<Spinner *>(m_imgAnimation)->step(); });

    // The English default shows until the owner calls UpdateStrings with the operator's language.
    UpdateStrings(Catalogue::kEnglish);
}

void TfrmWaitIndicator::UpdateStrings(int iLNG)
{
    m_sDefaultText = Catalogue::Text(Catalogue::PleaseWait, iLNG);
    if (!m_bCallerText)
        m_lblText->setText(m_sDefaultText);
}

void TfrmWaitIndicator::ShowWait(const QString &sText)
{
    SetText(sText);
    // The size must be known before centring, because centreOverOwner works from width() and
    // height().
    adjustSize();
    centreOverOwner();
    show();
    raise();
    m_tmrAnimation->start();
    // Paint now: the caller may go straight into work that lets few events through.
    repaint();
}

void TfrmWaitIndicator::SetText(const QString &sText)
{
    // An empty text brings back the default and clears the flag, so a later UpdateStrings can
    // replace the text again.
    m_bCallerText = !sText.isEmpty();
    m_lblText->setText(m_bCallerText ? sText : m_sDefaultText);
    // While hidden, only the label changes; ShowWait sizes and centres the window when it is next
    // shown.
    if (isVisible()) {
        adjustSize();
        centreOverOwner();
        repaint();
    }
}

QString TfrmWaitIndicator::Text() const
{
    return m_lblText->text();
}

void TfrmWaitIndicator::CloseWait()
{
    m_tmrAnimation->stop();
    m_tmrFade->stop();
    hide();
    m_bCallerText = false;
    m_lblText->setText(m_sDefaultText);
    // Returning to full opacity also stops any fade, so the next ShowWait starts opaque unless the
    // caller sets 0 again.
    SetAlphaBlendValue(kOpaque);
}

void TfrmWaitIndicator::SetAlphaBlendValue(int iAlpha)
{
    // Out-of-range values are clamped, so 300 becomes 255. A value between 1 and 254 neither
    // starts nor stops the fade timer, so a running fade goes on from that value.
    m_iAlpha = qBound(0, iAlpha, kOpaque);
    setWindowOpacity(m_iAlpha / double(kOpaque));
    if (m_iAlpha == 0)
        m_tmrFade->start();
    else if (m_iAlpha == kOpaque)
        m_tmrFade->stop();
}

void TfrmWaitIndicator::fadeStep()
{
    // From 0 the fade reaches 250 after 25 steps and is capped at 255 on the 26th step, about 2.6
    // s. The cap makes the equality test below stop the timer.
    m_iAlpha = qMin(kOpaque, m_iAlpha + kFadeStep);
    setWindowOpacity(m_iAlpha / double(kOpaque));
    if (m_iAlpha == kOpaque)
        m_tmrFade->stop();
}

void TfrmWaitIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The window has no frame, so it paints its own background and a one-pixel border. The -1
    // keeps the right and bottom edges inside the widget.
    p.fillRect(rect(), QColor(0xF2, 0xF2, 0xF2));
    p.setPen(QColor(0x80, 0x80, 0xC0));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmWaitIndicator::centreOverOwner()
{
    QRect area;
    // The area is the owner's whole top-level window, even when the owner is a child widget. With
    // no owner the primary screen's free area is used, and with no screen the window stays where
    // it is.
    if (m_owner)
        area = m_owner->window()->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    // With an area centred at (500, 400) and a 200 × 60 window, the top-left corner goes to (400,
    // 370).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

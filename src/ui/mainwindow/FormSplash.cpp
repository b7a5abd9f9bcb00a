/*
 * Shows a frameless, always-on-top splash with the product logo, title and build number, centred
 * on the primary screen, and then fades it out. ShowSplash starts a single-shot hold timer. Its
 * timeout starts the repeating fade timer, and each fade tick lowers the opacity by kFadeStep
 * until almost nothing is left; then the fade timer stops and the splash closes.
 */
#include "ui/mainwindow/FormSplash.h"

#include "core/ProgramVersion.h"
#include "ui/widgets/Pictures.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_imgLogo(new QLabel(this))
    , m_lblTitle(new QLabel(this))
    , m_lblBuild(new QLabel(this))
    , m_tmrHold(new QTimer(this))
    , m_tmrFade(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    // Showing the splash does not take the focus away from the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_imgLogo->setObjectName(QStringLiteral("imgLogo"));
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblBuild->setObjectName(QStringLiteral("lblBuild"));
    m_tmrHold->setObjectName(QStringLiteral("tmrHold"));
    m_tmrFade->setObjectName(QStringLiteral("tmrFade"));

    // Without auto-fill, a plain widget does not paint the palette's window colour.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF2));
    colours.setColor(QPalette::WindowText, QColor(0x20, 0x3A, 0x7A));
    setPalette(colours);
    setStyleSheet(QStringLiteral("TfrmSplash { border: 1px solid #8080C0; }"));

    m_imgLogo->setPixmap(QPixmap::fromImage(Pictures::productLogo(QSize(112, 112))));
    m_lblTitle->setText(QStringLiteral("Vexo Logging"));
    QFont titleFont = m_lblTitle->font();
    titleFont.setPixelSize(30);
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    m_lblBuild->setText(BuildText());

    auto *texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(m_lblTitle);
    texts->addWidget(m_lblBuild);
    texts->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 32, 20);
    layout->setSpacing(20);
    layout->addWidget(m_imgLogo);
    layout->addLayout(texts, 1);

    m_tmrHold->setSingleShot(true);
    m_tmrHold->setInterval(kHoldMs);
    // qOverload<> picks the argument-free start(), so the fade timer runs at the interval set
    // below.
    connect(m_tmrHold, &QTimer::timeout, m_tmrFade, qOverload<>(&QTimer::start));
    m_tmrFade->setInterval(kFadeIntervalMs);
    connect(m_tmrFade, &QTimer::timeout, this, &TfrmSplash::fadeStep);
}

QString TfrmSplash::BuildText()
{
    return QStringLiteral("Build.: ") + GetFmtFileVersion(QStringLiteral("%d.%d.%d.%d"));
}

void TfrmSplash::ShowSplash()
{
    adjustSize();
    // For example, with the available centre at (960, 520) and a size of 400 by 150, the window
    // moves to (760, 445). Without a primary screen, the splash stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Opacity is reset so that a second ShowSplash starts fully opaque.
    m_fOpacity = 1.0;
    setWindowOpacity(m_fOpacity);
    show();
    // repaint() paints at once, because in main the splash is shown before the event loop runs.
    repaint();
    m_tmrHold->start();
}

void TfrmSplash::fadeStep()
{
    m_fOpacity -= kFadeStep;
    // The small tolerance catches a remainder left by floating-point subtraction; ten steps of 0.1
    // from 1.0 leave about 1e-16, not 0.
    if (m_fOpacity <= 1e-9) {
        m_tmrFade->stop();
        close();
        return;
    }
    setWindowOpacity(m_fOpacity);
}

/*
 * Shows the database server's state in a status-bar label. Each setter stores one piece of state
 * and calls showState, which picks the text, tooltip and colour from all of them together.
 * setServer clears the last check and its detail, so a newly set server shows as being connected
 * to until setReachable reports.
 */
#include "ui/mainwindow/ServerStatusPanel.h"

#include <QEvent>
#include <QStatusBar>

ServerStatusPanel::ServerStatusPanel(QStatusBar &bar)
    : QLabel(&bar)
{
    setObjectName(QStringLiteral("StatusPanelServer"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    setMargin(2);
    bar.addWidget(this);
    // Starts hidden, since no server or message is set yet.
    hide();
}

void ServerStatusPanel::setServer(const QString &sServer)
{
    m_sServer = sServer;
    m_bReachable.reset();
    m_sDetail.clear();
    showState();
}

void ServerStatusPanel::setReachable(std::optional<bool> bReachable, const QString &sDetail)
{
    m_bReachable = bReachable;
    m_sDetail = sDetail;
    showState();
}

void ServerStatusPanel::showMessage(const QString &sMessage)
{
    m_sMessage = sMessage;
    showState();
}

void ServerStatusPanel::setLogging(bool bLogging)
{
    m_bLogging = bLogging;
    showState();
}

void ServerStatusPanel::changeEvent(QEvent *event)
{
    // The texts come from tr in showState, so a language change redraws them.
    if (event->type() == QEvent::LanguageChange)
        showState();
    QLabel::changeEvent(event);
}

void ServerStatusPanel::showState()
{
    // With no server and no message, the panel hides; all other state is kept for when either is
    // set again.
    if (m_sServer.isEmpty() && m_sMessage.isEmpty()) {
        hide();
        return;
    }
    // The rows waiting in the spool say the server does not take them, whatever the last
    // reachability check found.
    const bool bDown = m_bReachable == false || !m_sMessage.isEmpty();
    // Order of precedence: the message while logging, then "unreachable" when a message is
    // pending, then "connecting" before the first answer, then the last check's result.
    if (!m_sMessage.isEmpty() && m_bLogging) {
        setText(m_sMessage);
    } else if (!m_sMessage.isEmpty()) {
        setText(tr("Server unreachable"));
    } else if (!m_bReachable.has_value()) {
        setText(tr("Connecting to the server..."));
    } else {
        setText(*m_bReachable ? tr("Server reachable") : tr("Server unreachable"));
    }
    // The failure detail joins the tooltip only while the panel shows the server as down.
    setToolTip(bDown && !m_sDetail.isEmpty() ? tr("%1: %2").arg(m_sServer, m_sDetail) : m_sServer);
    setStyleSheet(bDown ? QStringLiteral("QLabel { color: #a00000; font-weight: bold; }") : QString());
    show();
}

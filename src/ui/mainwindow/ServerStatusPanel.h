#pragma once

// The status-bar panel of the database server in use: whether it answers (or that it
// is being connected to), with the server's own account of a failure in its tooltip.
// Hidden while no server is in use. A message handed to it (the logging side's word
// that samples go to the local spool meanwhile) shows in its place while a session is
// being logged, until it is taken back with an empty one; while none is, the panel says
// only that the server is unreachable, as nothing is being logged locally.

#include <QLabel>

#include <optional>

class QStatusBar;

class ServerStatusPanel : public QLabel
{
    Q_OBJECT

public:
    // Placed in the bar before its permanent panels.
    explicit ServerStatusPanel(QStatusBar &bar);

    // The server in use, by its display name; empty when none is (the panel hides).
    void setServer(const QString &sServer);
    // Whether it answered the last try; none while the first is under way. sDetail is
    // the client library's account of a failure.
    void setReachable(std::optional<bool> bReachable, const QString &sDetail = QString());
    // Shown instead of the server's state while not empty and a session is logged.
    void showMessage(const QString &sMessage);
    // A session is being logged (from its start to the end of logging).
    void setLogging(bool bLogging);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showState();

    QString m_sServer;
    std::optional<bool> m_bReachable;
    QString m_sDetail;
    QString m_sMessage;
    bool m_bLogging = false;
};

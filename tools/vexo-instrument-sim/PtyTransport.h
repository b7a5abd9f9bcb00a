#pragma once

// Carries the simulated instrument's bytes over a pseudo-terminal: the program that
// opens the terminal's device sees a serial port with the instrument behind it.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class PtyTransport : public QObject
{
    Q_OBJECT

public:
    explicit PtyTransport(QObject *parent = nullptr);
    ~PtyTransport() override;

    // Creates the terminal; false (with errorText) when the system refuses.
    bool open();
    QString devicePath() const { return m_devicePath; }
    QString errorText() const { return m_error; }

    void write(const QByteArray &bytes);

signals:
    void received(const QByteArray &bytes);

private:
    void readAvailable();

    int m_master = -1;
    int m_slave = -1; // kept open so the terminal survives the client closing it
    QString m_devicePath;
    QString m_error;
    QSocketNotifier *m_notifier = nullptr;
};

#pragma once

// Writes the settings file without holding the thread it runs on. The passwords go
// into the secret store first (StoredPasswords) while the credential pause is waited
// on a timer, once per write; then the file is written in one go, and the store lets
// go of what the file no longer refers to. While a write is under way the application
// keeps running, even with its last window closed, so the settings of a closing
// program are never lost.

#include "settings/SettingsFile.h"

#include <QEventLoopLocker>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class StoredPasswords;

class SettingsWriter : public QObject
{
    Q_OBJECT

public:
    // The passwords go into the store through `passwords`, which outlives this object.
    explicit SettingsWriter(StoredPasswords &passwords, QObject *parent = nullptr);

    // Writes the settings as they are now into the file at sINI (TSettings::WriteIni
    // with these arguments) and reports the result with written(). A call while an
    // earlier write is under way is written once that one has ended, so no change is
    // lost to a write that was still waiting; of several such calls the newest is
    // written (it holds every change before it), and written() reports each write of
    // the file once. Always true: this copy of the settings will be written.
    bool write(const TSettings &settings, const QString &sINI, int iMonitorCount, int iSelectedPage);

signals:
    void written(bool bWritten);

private:
    struct Request
    {
        TSettings settings;
        QString sINI;
        int iMonitorCount = 0;
        int iSelectedPage = 0;
    };

    void start(const Request &request);
    // Once the pause is over and the store has answered.
    void writeFileWhenReady();

    StoredPasswords &m_passwords;
    QTimer m_pause;
    // The settings to write, with their references into the store, once it answered.
    std::optional<TSettings> m_stored;
    QString m_sINI;
    int m_iMonitorCount = 0;
    int m_iSelectedPage = 0;
    // The newest write asked for while one was under way.
    std::optional<Request> m_next;
    std::optional<QEventLoopLocker> m_keepRunning;
};

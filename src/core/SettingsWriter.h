#pragma once

// Writes the settings file without holding the thread it runs on: the credential pause
// is waited on a timer, once per write, and the file is written in one go after it.
// While a write is under way the application keeps running, even with its last window
// closed, so the settings of a closing program are never lost.

#include "core/SettingsFile.h"

#include <QEventLoopLocker>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class SettingsWriter : public QObject
{
    Q_OBJECT

public:
    explicit SettingsWriter(QObject *parent = nullptr);

    // Writes the settings as they are now into the file at sINI (TSettings::WriteIni
    // with these arguments) and reports the result with written(). False, starting
    // nothing, while an earlier write is under way.
    bool write(const TSettings &settings, const QString &sINI, int iMonitorCount, int iSelectedPage);

signals:
    void written(bool bWritten);

private:
    void writeFile();

    QTimer m_pause;
    TSettings m_settings;
    QString m_sINI;
    int m_iMonitorCount = 0;
    int m_iSelectedPage = 0;
    std::optional<QEventLoopLocker> m_keepRunning;
};

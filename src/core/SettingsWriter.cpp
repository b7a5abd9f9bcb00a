#include "SettingsWriter.h"

#include "core/CredentialCipher.h"

SettingsWriter::SettingsWriter(QObject *parent)
    : QObject(parent)
{
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &SettingsWriter::writeFile);
}

bool SettingsWriter::write(const TSettings &settings, const QString &sINI, int iMonitorCount, int iSelectedPage)
{
    if (m_keepRunning)
        return false;
    m_keepRunning.emplace();
    m_settings = settings;
    m_sINI = sINI;
    m_iMonitorCount = iMonitorCount;
    m_iSelectedPage = iSelectedPage;
    m_pause.start(CredentialPause());
    return true;
}

void SettingsWriter::writeFile()
{
    const bool bWritten = m_settings.WriteIni(m_sINI, m_iMonitorCount, m_iSelectedPage);
    m_keepRunning.reset();
    // The end of the application this may allow is posted: the result still reaches
    // every receiver.
    emit written(bWritten);
}

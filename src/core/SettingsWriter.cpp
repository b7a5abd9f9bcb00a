/*
 * Writes the settings file once the single-shot pause timer has run out and the password store has
 * returned its stored copy of the settings. Each of these two events calls writeFileWhenReady, and
 * only the later one passes its check. m_keepRunning marks a write as under way until the
 * passwords are forgotten, just before written() is emitted.
 */
#include "core/SettingsWriter.h"

#include "core/CredentialCipher.h"
#include "core/StoredPasswords.h"

SettingsWriter::SettingsWriter(StoredPasswords &passwords, QObject *parent)
    : QObject(parent)
    , m_passwords(passwords)
{
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &SettingsWriter::writeFileWhenReady);
}

bool SettingsWriter::write(const TSettings &settings, const QString &sINI, int iMonitorCount, int iSelectedPage)
{
    if (m_keepRunning)
        return false;
    m_keepRunning.emplace();
    // Cleared so that writeFileWhenReady waits for this write's own stored copy.
    m_stored.reset();
    m_sINI = sINI;
    m_iMonitorCount = iMonitorCount;
    m_iSelectedPage = iSelectedPage;
    m_pause.start(CredentialPause());
    m_passwords.store(settings, [this](const TSettings &stored) {
        m_stored = stored;
        writeFileWhenReady();
    });
    return true;
}

void SettingsWriter::writeFileWhenReady()
{
    if (m_pause.isActive() || !m_stored)
        return;
    const bool bWritten = m_stored->WriteIni(m_sINI, m_iMonitorCount, m_iSelectedPage);
    m_passwords.forget(*m_stored, bWritten, [this, bWritten] {
        m_stored.reset();
        m_keepRunning.reset();
        // The end of the application this may allow is posted: the result still
        // reaches every receiver.
        emit written(bWritten);
    });
}

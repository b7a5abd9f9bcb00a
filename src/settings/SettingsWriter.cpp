/*
 * Runs each write as one pass. start() records where to write, starts the credential pause and
 * hands a copy of the settings to StoredPasswords. writeFileWhenReady() is reached both from the
 * timer and from the store's answer, and it writes only once both have happened. It then asks the
 * store to forget what is obsolete and either starts the queued request or releases the event-loop
 * lock.
 */
#include "settings/SettingsWriter.h"

#include "core/CredentialCipher.h"
#include "settings/StoredPasswords.h"

#include <utility>

SettingsWriter::SettingsWriter(StoredPasswords &passwords, QObject *parent)
    : QObject(parent)
    , m_passwords(passwords)
{
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &SettingsWriter::writeFileWhenReady);
}

bool SettingsWriter::write(const TSettings &settings, const QString &sINI, int iMonitorCount, int iSelectedPage)
{
    Request request{settings, sINI, iMonitorCount, iSelectedPage};
    // A running write holds the lock; a newer request simply replaces any one already queued.
    if (m_keepRunning) {
        m_next = std::move(request);
        return true;
    }
    m_keepRunning.emplace();
    start(request);
    return true;
}

void SettingsWriter::start(const Request &request)
{
    m_stored.reset();
    m_sINI = request.sINI;
    m_iMonitorCount = request.iMonitorCount;
    m_iSelectedPage = request.iSelectedPage;
    m_pause.start(CredentialPause());
    m_passwords.store(request.settings, [this](const TSettings &stored) {
        m_stored = stored;
        writeFileWhenReady();
    });
}

void SettingsWriter::writeFileWhenReady()
{
    if (m_pause.isActive() || !m_stored)
        return;
    const bool bWritten = m_stored->WriteIni(m_sINI, m_iMonitorCount, m_iSelectedPage);
    m_passwords.forget(*m_stored, bWritten, [this, bWritten] {
        m_stored.reset();
        if (m_next) {
            // m_next is emptied before written() is emitted, so a write() made by a receiver is
            // queued again behind this one rather than dropped.
            const Request next = *std::exchange(m_next, std::nullopt);
            emit written(bWritten);
            start(next);
            return;
        }
        m_keepRunning.reset();
        // The end of the application this may allow is posted: the result still
        // reaches every receiver.
        emit written(bWritten);
    });
}

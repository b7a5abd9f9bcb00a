#pragma once

// The network instruments' passwords in the desktop's secret store (SecretStore). The
// settings file then holds a reference to each (sPasswordRef) where it used to hold
// the enciphered password; where the store does not take a password, it stays
// enciphered in the file, which only its owner may read, and the log says so.
// Passwords of older files (enciphered, without a reference) move into the store with
// the next write.
//
// Nothing here waits: fetch() fills the passwords in as the store answers, and a
// settings write first gives store() the passwords to put away, then writes the file
// it gets back, then lets forget() take out what the file no longer refers to. One
// write at a time.

#include "core/LogLevel.h"
#include "core/SecretStore.h"
#include "settings/SettingsFile.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class StoredPasswords : public QObject
{
    Q_OBJECT

public:
    using LogSink = ::LogSink;

    // `settings` (which outlives this object) is written by fetch() only: each answer of
    // the store fills sPassword of the records of rActiveNetworkCFG and
    // aNetworkInstruments that refer to it and have none yet, as the answer comes.
    // Nothing else of the settings is changed here; store() works on a copy.
    StoredPasswords(TSettings &settings, LogSink log, QObject *parent = nullptr);

    // How long fetch(), store() and forget() wait for the store's answers before they
    // go on without them (the store may be asking the user, or hang). Tests shorten it.
    void setStoreWait(std::chrono::milliseconds wait) { m_storeWait = wait; }

    // Looks up the password of every reference the settings hold, as read from the
    // file, and fills it into each record with that reference that has no password of
    // its own (one typed meanwhile stays). A password the store does not give is
    // logged and its reference kept, so the next write does not lose it. `done`, when
    // given, is called once every lookup has answered or the store wait is over.
    void fetch(std::function<void()> done = {});

    // Puts the passwords of a copy of the settings that are not in the store yet
    // (new, changed or from an older file) into it, and calls `done` with the copy,
    // each written record referring to its password: to the new entry where the store
    // took it, to the old one where it already held it (or could not be asked), to
    // none where the password stays in the file.
    void store(TSettings settings, std::function<void(const TSettings &)> done);

    // After the file has been written with `written` (bWritten), takes the entries out
    // of the store that the file no longer refers to; after a failed write, those the
    // last store() made, which no file refers to. Calls `done` when the store has
    // answered (or the wait is over).
    void forget(const TSettings &written, bool bWritten, std::function<void()> done);

    // The program is closing: from here on nothing is asked of the store, since a store
    // that must ask the user (to make a keyring, say) would do so with no window left to
    // answer from. What is still outstanding is given up now, as when the store wait is
    // over; the writes that follow keep the passwords the store does not hold yet
    // enciphered in the file, which the next write after a start puts into the store.
    void closeStore();

private:
    struct Round;

    // One call to the store for each key, all asked at once. `answered` gets each
    // answer, with whether it came in time; `finish` runs once, when every call has
    // answered, the wait is over or the store is closed, whichever is first.
    void callForEach(const QStringList &keys,
                     const std::function<void(const QString &key, SecretStore::Answer answer)> &call,
                     std::function<void(const QString &key, const TSecretAnswer &answer, bool bInTime)> answered,
                     std::function<void()> finish);

    TSettings &m_settings;
    LogSink m_log;
    std::chrono::milliseconds m_storeWait{20000};
    // What the store holds under each reference, as read or written here.
    QHash<QString, QString> m_held;
    // The references the settings file holds.
    QSet<QString> m_fileRefs;
    // The entries the last store() made.
    QSet<QString> m_made;
    std::vector<std::weak_ptr<Round>> m_rounds;
    bool m_bClosed = false;
};

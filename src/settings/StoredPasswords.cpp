/*
 * Shares three pieces of state: m_held (what the store holds per reference), m_fileRefs (the
 * references the file holds) and m_made (the entries the last store() created). fetch() fills
 * m_held from the file's references, and store() compares each written record against m_held to
 * decide which passwords need a new entry. forget() uses m_fileRefs or m_made to choose what to
 * remove. Every exchange with the store goes through callForEach(), which bounds it by the store
 * wait and by closeStore().
 */
#include "settings/StoredPasswords.h"

#include "core/SecretStore.h"

#include <QTimer>
#include <QUuid>

#include <memory>
#include <utility>

namespace {

// The records of the settings that hold a password; with bWrittenOnly, those a write
// puts into the file: the instruments in use and the selected one.
template <typename Settings>
auto passwordRecords(Settings &settings, bool bWrittenOnly)
{
    // The type of a member's address is a pointer to const records for a const TSettings and to
    // changeable ones otherwise, so one template serves both reading and filling in.
    QList<decltype(&settings.rActiveNetworkCFG)> records;
    for (auto &instrument : settings.aNetworkInstruments) {
        if (instrument.bValid || !bWrittenOnly)
            records.append(&instrument);
    }
    // The selected instrument is always included, whether valid or not.
    records.append(&settings.rActiveNetworkCFG);
    return records;
}

QSet<QString> referencesOf(const TSettings &settings, bool bWrittenOnly)
{
    QSet<QString> refs;
    for (const TInstrumentInfo *record : passwordRecords(settings, bWrittenOnly)) {
        if (!record->sPasswordRef.isEmpty())
            refs.insert(record->sPasswordRef);
    }
    return refs;
}

} // namespace

struct StoredPasswords::Round
{
    // Calls still unanswered; the round ends when this reaches zero.
    qsizetype iOutstanding = 0;
    bool bFinished = false;
    std::function<void()> finish;

    void end()
    {
        // A round may be ended by the last answer, the timer or closeStore(); only the first of
        // these runs finish.
        if (std::exchange(bFinished, true))
            return;
        finish();
    }
};

void StoredPasswords::callForEach(
    const QStringList &keys, const std::function<void(const QString &key, SecretStore::Answer answer)> &call,
    std::function<void(const QString &key, const TSecretAnswer &answer, bool bInTime)> answered,
    std::function<void()> finish)
{
    // The round is shared, so answers arriving after callForEach() has returned, or after the
    // round has ended, still find it.
    auto round = std::make_shared<Round>();
    round->iOutstanding = keys.size();
    round->finish = std::move(finish);
    // With no keys, finish runs at once and nothing is asked of the store.
    if (keys.isEmpty()) {
        round->end();
        return;
    }
    // Once closed, each key gets an error answer marked in time without calling the store, and
    // finish runs synchronously.
    if (m_bClosed) {
        TSecretAnswer closed;
        closed.sError = QStringLiteral("the program is closing");
        for (const QString &key : keys)
            answered(key, closed, true);
        round->end();
        return;
    }
    // Only weak pointers are kept, so rounds whose timer and callbacks are gone have expired and
    // are pruned here.
    std::erase_if(m_rounds, [](const std::weak_ptr<Round> &held) { return held.expired(); });
    m_rounds.push_back(round);
    // The timer has this object as its context, so it does not fire after the object is destroyed.
    QTimer::singleShot(m_storeWait, this, [round] { round->end(); });
    for (const QString &key : keys) {
        call(key, [round, key, answered](const TSecretAnswer &answer) {
            // An answer arriving after the timer or closeStore() ended the round is reported as
            // not in time.
            answered(key, answer, !round->bFinished);
            if (--round->iOutstanding == 0)
                round->end();
        });
    }
}

StoredPasswords::StoredPasswords(TSettings &settings, LogSink log, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_log(std::move(log))
{
}

void StoredPasswords::fetch(std::function<void()> done)
{
    // All records count here, used or not, because any of them may carry a reference read from the
    // file.
    m_fileRefs = referencesOf(m_settings, false);
    callForEach(
        m_fileRefs.values(),
        [this](const QString &ref, SecretStore::Answer answer) { SecretStore::read(ref, this, std::move(answer)); },
        // An answer after the wait is still taken: the window fills the password in late.
        [this](const QString &ref, const TSecretAnswer &answer, bool) {
            // A missing or unreadable entry leaves the record's reference in place and its
            // password empty.
            if (!answer.bDone) {
                m_log(LogLevel::Warning,
                      answer.bNotFound ? QStringLiteral("The secret store holds no password under %1.").arg(ref)
                                       : QStringLiteral("Could not read the password %1 from the secret store: %2")
                                             .arg(ref, answer.sError));
                return;
            }
            // Recording it as held lets store() see an unchanged password and make no new entry
            // for it.
            m_held.insert(ref, answer.sText);
            for (TInstrumentInfo *record : passwordRecords(m_settings, false)) {
                // Only empty passwords are filled, so one the operator typed before a late answer
                // wins.
                if (record->sPasswordRef == ref && record->sPassword.isEmpty())
                    record->sPassword = answer.sText;
            }
        },
        [done = std::move(done)] {
            if (done)
                done();
        });
}

void StoredPasswords::store(TSettings settings, std::function<void(const TSettings &)> done)
{
    // Shared so the finishing callback, which may run after store() returns, still owns the copy.
    auto copy = std::make_shared<TSettings>(std::move(settings));
    // The new entries, each with its password; records with the same reference and
    // password (the selected instrument and its entry in the list) share one.
    QHash<QString, QString> entries;
    // Keyed by old reference and password: the active instrument and its list entry, both with
    // reference A and new password p, share one new entry, while records with different old
    // references get separate ones.
    QHash<std::pair<QString, QString>, QString> madeFor;
    for (TInstrumentInfo *record : passwordRecords(*copy, true)) {
        const auto held = m_held.constFind(record->sPasswordRef);
        if (record->sPassword.isEmpty()) {
            // Cleared by the operator: nothing to keep. A password not looked up (yet)
            // keeps its entry.
            if (held != m_held.cend())
                record->sPasswordRef.clear();
            continue;
        }
        // The store already holds this exact password, so the record keeps its reference.
        if (held != m_held.cend() && *held == record->sPassword)
            continue;
        QString &ref = madeFor[{record->sPasswordRef, record->sPassword}];
        if (ref.isEmpty()) {
            ref = QUuid::createUuid().toString(QUuid::WithoutBraces);
            entries.insert(ref, record->sPassword);
        }
        record->sPasswordRef = ref;
    }
    // Kept for the finish below and for forget() after a failed write.
    m_made = QSet<QString>(entries.keyBegin(), entries.keyEnd());

    auto stored = std::make_shared<QSet<QString>>();
    auto failure = std::make_shared<QString>();
    callForEach(
        entries.keys(),
        [this, entries](const QString &ref, SecretStore::Answer answer) {
            SecretStore::write(ref, entries.value(ref), this, std::move(answer));
        },
        [this, stored, failure, entries](const QString &ref, const TSecretAnswer &answer, bool bInTime) {
            if (!answer.bDone) {
                // Only the first error is kept, for the log message.
                if (failure->isEmpty())
                    *failure = answer.sError;
                return;
            }
            // Too late for the file, which keeps this password itself.
            if (!bInTime) {
                // The finish has already cleared the reference to this entry, so the entry is
                // removed, unless the store is closed and must not be asked.
                if (m_bClosed)
                    m_log(LogLevel::Warning,
                          QStringLiteral("The secret store took the password %1 after the program had given it up; "
                                         "the entry stays there unused.")
                              .arg(ref));
                else
                    SecretStore::remove(ref, this, [](const TSecretAnswer &) {});
                return;
            }
            stored->insert(ref);
            m_held.insert(ref, entries.value(ref));
        },
        [this, copy, stored, failure, done = std::move(done)] {
            bool bKeptInFile = false;
            for (TInstrumentInfo *record : passwordRecords(*copy, true)) {
                // A new entry that the store refused or took too late leaves the record without a
                // reference, so the file keeps the password itself.
                if (m_made.contains(record->sPasswordRef) && !stored->contains(record->sPasswordRef)) {
                    record->sPasswordRef.clear();
                    bKeptInFile = true;
                }
            }
            if (bKeptInFile && m_bClosed) {
                m_log(LogLevel::Warning,
                      QStringLiteral("The passwords were not put into the secret store, as the program is closing: "
                                     "they stay enciphered in the settings file, which only its owner may read, and "
                                     "the store is asked again at the next write of the settings."));
            } else if (bKeptInFile) {
                const QString sWhy = failure->isEmpty() ? QStringLiteral("it did not answer") : *failure;
                m_log(LogLevel::Warning,
                      QStringLiteral("No secret store took the passwords (%1): they stay enciphered in the "
                                     "settings file, which only its owner may read.")
                          .arg(sWhy));
            }
            done(*copy);
        });
}

void StoredPasswords::forget(const TSettings &written, bool bWritten, std::function<void()> done)
{
    QSet<QString> obsolete;
    if (bWritten) {
        const QSet<QString> refs = referencesOf(written, true);
        // For example, file references {A, B} and a write holding {B, C} remove A and make {B, C}
        // the file's set.
        obsolete = m_fileRefs - refs;
        m_fileRefs = refs;
    } else {
        // The file on disk still holds the old references, so m_fileRefs stays and only the
        // entries no file refers to are removed.
        obsolete = m_made;
    }
    m_made.clear();
    // Dropped from m_held so a later store() does not treat them as held.
    for (const QString &ref : std::as_const(obsolete))
        m_held.remove(ref);
    callForEach(
        obsolete.values(),
        [this](const QString &ref, SecretStore::Answer answer) { SecretStore::remove(ref, this, std::move(answer)); },
        [this](const QString &ref, const TSecretAnswer &answer, bool) {
            // An entry that was already absent counts as removed.
            if (!answer.bDone && !answer.bNotFound)
                m_log(LogLevel::Warning, QStringLiteral("Could not remove the password %1 from the secret store: %2")
                                             .arg(ref, answer.sError));
        },
        std::move(done));
}

void StoredPasswords::closeStore()
{
    m_bClosed = true;
    // What a round's end runs may ask the store again: it finds it closed.
    const std::vector<std::weak_ptr<Round>> rounds = std::exchange(m_rounds, {});
    for (const std::weak_ptr<Round> &held : rounds) {
        if (const std::shared_ptr<Round> round = held.lock())
            round->end();
    }
}

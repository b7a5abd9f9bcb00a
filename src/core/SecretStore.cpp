/*
 * Runs each store request as a QKeychain job under one service name, and turns the job's outcome
 * into a TSecretAnswer for the caller's answer.
 */
#include "core/SecretStore.h"

#include <qt6keychain/keychain.h>

namespace {

// The name the store shows its entries under.
const QString kService = QStringLiteral("Vexo Logging");

// Makes the job and lets prepare set what that job kind needs before start. The finished signal is
// connected through context, so the answer is dropped if context is destroyed first.
template <typename Job>
void startJob(const QString &key, QObject *context, SecretStore::Answer answer, std::function<void(Job &)> prepare = {})
{
    auto *job = new Job(kService);
    job->setKey(key);
    // Never into a plain file beside the settings: that is no secret store.
    job->setInsecureFallback(false);
    if (prepare)
        prepare(*job);
    QObject::connect(job, &QKeychain::Job::finished, context, [answer = std::move(answer)](QKeychain::Job *done) {
        TSecretAnswer result;
        result.bDone = done->error() == QKeychain::NoError;
        // A missing entry sets bNotFound while bDone stays false, so callers test bNotFound before
        // treating the answer as a failure.
        result.bNotFound = done->error() == QKeychain::EntryNotFound;
        if (!result.bDone)
            result.sError = done->errorString();
        // Only a successful read fills sText; write and remove answers leave it empty.
        if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done); read && result.bDone)
            result.sText = read->textData();
        answer(result);
    });
    job->start();
}

} // namespace

namespace SecretStore {

void read(const QString &key, QObject *context, Answer answer)
{
    startJob<QKeychain::ReadPasswordJob>(key, context, std::move(answer));
}

void write(const QString &key, const QString &text, QObject *context, Answer answer)
{
    // text is captured by reference, which holds because prepare runs inside startJob before this
    // call returns.
    startJob<QKeychain::WritePasswordJob>(key, context, std::move(answer),
                                          [&text](QKeychain::WritePasswordJob &job) { job.setTextData(text); });
}

void remove(const QString &key, QObject *context, Answer answer)
{
    startJob<QKeychain::DeletePasswordJob>(key, context, std::move(answer));
}

} // namespace SecretStore

#pragma once

// The desktop's secret store (the Secret Service of the desktop session on Linux, the
// platform's keychain elsewhere), holding texts under keys of the program's own. Every
// call returns at once; its answer comes later, on the calling thread's event loop,
// unless `context` has gone by then. The store may ask the user (to unlock it, say)
// before it answers, and where there is none the answer is a failure.

#include <QObject>
#include <QString>

#include <functional>

struct TSecretAnswer
{
    bool bDone = false;
    // A read of a key the store does not hold.
    bool bNotFound = false;
    // The text read.
    QString sText;
    // Why the store failed, in its own words.
    QString sError;
};

namespace SecretStore {

using Answer = std::function<void(const TSecretAnswer &answer)>;

void read(const QString &key, QObject *context, Answer answer);
void write(const QString &key, const QString &text, QObject *context, Answer answer);
void remove(const QString &key, QObject *context, Answer answer);

} // namespace SecretStore

#pragma once

// What every part of the server's store shares: libpqxx's connection, the failures of its
// own that it gives the server's states, and the one way each operation runs
// (attempt): a lost connection is tried once more on a new one, a statement that passed
// the limit closes it, and every failure becomes the last error. Included only by the
// store's own parts.

#include "postgres/PostgresSessionStore.h"

#include "postgres/ServerParameters.h"
#include "postgres/StatementWatchdog.h"
#include "text/ExceptionText.h"

#include <pqxx/pqxx>

#include <stdexcept>
#include <string>

struct PostgresSessionStore::Connection
{
    explicit Connection(const std::string &sConnInfo)
        : link(sConnInfo)
    {
    }
    pqxx::connection link;
};

namespace PostgresStoreWork {

// A forwarded write whose key the server holds already, under a row that is not the one
// the write carries: storing nothing would count the other row as this logger's. It
// fails as the server fails a write whose key is taken (unique_violation), for good.
struct ConflictingRow : std::runtime_error
{
    using std::runtime_error::runtime_error;
    static constexpr const char *kSqlState = "23505";
};

// The server's messages end in a line break and may run over several lines.
inline QString messageOf(const std::exception &e)
{
    return ExceptionText::What(e).trimmed();
}

} // namespace PostgresStoreWork

template <typename Work>
bool PostgresSessionStore::attempt(Work &&work)
{
    // A connection the server dropped while it was idle (a restart, a terminated backend)
    // is found out only by the next statement, of which nothing was committed: that one
    // runs once more on a new connection, so a server that came back answers at once.
    const bool bWasConnected = Connected();
    m_sLastError.clear();
    m_sLastState.clear();
    m_bLastTimedOut = false;
    struct Bound
    {
        StatementWatchdog *watchdog;
        ~Bound()
        {
            if (watchdog)
                watchdog->disarm();
        }
    } bound{m_watchdog.get()};
    answered();
    // The watchdog shut the socket down: whatever the library made of that, the server
    // did not answer, and a new connection would meet the same server.
    const auto timedOut = [this] {
        if (!m_watchdog || !m_watchdog->fired())
            return false;
        close();
        m_bLastTimedOut = true;
        m_sLastState.clear();
        m_sLastError = QStringLiteral("The server did not answer within %1 s.")
                           .arg(QString::number(double(m_statementLimit.count()) / 1000.0));
        return true;
    };
    try {
        return work();
    } catch (const pqxx::broken_connection &e) {
        // The next statement connects again.
        close();
        m_sLastError = PostgresStoreWork::messageOf(e);
        if (!timedOut() && bWasConnected)
            return attempt(std::forward<Work>(work));
    } catch (const pqxx::in_doubt_error &e) {
        // The link went while a commit was under way; a new one starts afresh.
        close();
        m_sLastError = PostgresStoreWork::messageOf(e);
    } catch (const pqxx::sql_error &e) {
        m_sLastError = PostgresStoreWork::messageOf(e);
        m_sLastState = QString::fromStdString(e.sqlstate());
        // The client library leaves the state out of a refused permission; the exception's
        // class gives it, so that the refusal rule sees a permission refused as such.
        if (m_sLastState.isEmpty() && dynamic_cast<const pqxx::insufficient_privilege *>(&e))
            m_sLastState = QStringLiteral("42501");
    } catch (const RefusedValue &e) {
        m_sLastError = PostgresStoreWork::messageOf(e);
        m_sLastState = QLatin1String(RefusedValue::kSqlState);
    } catch (const PostgresStoreWork::ConflictingRow &e) {
        m_sLastError = PostgresStoreWork::messageOf(e);
        m_sLastState = QLatin1String(PostgresStoreWork::ConflictingRow::kSqlState);
    } catch (const std::exception &e) {
        m_sLastError = PostgresStoreWork::messageOf(e);
    }
    timedOut();
    return false;
}

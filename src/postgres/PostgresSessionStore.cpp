// The server's store itself: its connection (opened with the layout's check and the
// statements prepared), the bound on every statement, and what its failures say. Its
// operations are defined beside it by concern: PostgresStoreSchema, PostgresStoreSessions,
// PostgresStoreSamples, PostgresStoreQueries, PostgresStoreSeal and PostgresStoreSpool.

#include "postgres/PostgresSessionStore.h"

#include "postgres/PostgresStoreWork.h"
#include "postgres/ServerRefusal.h"
#include "postgres/ServerStatements.h"
#include "postgres/StatementWatchdog.h"
#include "seal/PostgresSealTables.h"
#include "seal/ServerValueEncoding.h"
#include "store/ServerConnInfo.h"

#include <pqxx/pqxx>

#include <stdexcept>

PostgresSessionStore::PostgresSessionStore() = default;

PostgresSessionStore::~PostgresSessionStore() = default;

bool PostgresSessionStore::Connected() const
{
    return m_connection != nullptr && m_connection->link.is_open();
}

void PostgresSessionStore::close()
{
    if (m_watchdog)
        m_watchdog->setSocket(-1);
    m_connection.reset();
}

void PostgresSessionStore::setStatementLimit(std::chrono::milliseconds limit)
{
    m_statementLimit = limit;
    if (limit.count() > 0 && !m_watchdog)
        m_watchdog = std::make_unique<StatementWatchdog>();
}

void PostgresSessionStore::interrupt()
{
    if (m_watchdog)
        m_watchdog->cut();
}

void PostgresSessionStore::answered()
{
    if (m_watchdog)
        m_watchdog->arm(m_statementLimit);
}

bool PostgresSessionStore::lastErrorWasBusy() const
{
    // lock_not_available (the lock time-out), serialization_failure, deadlock_detected.
    return m_sLastState == QLatin1String("55P03") || m_sLastState == QLatin1String("40001")
           || m_sLastState == QLatin1String("40P01");
}

bool PostgresSessionStore::lastErrorRefusesForGood() const
{
    return ServerRefusal::isForGood(m_sLastState);
}

bool PostgresSessionStore::Open(const QString &sConnInfo)
{
    close();
    m_iSchemaVersion = 0;
    m_sConnInfo = sConnInfo;
    const bool bOpen = attempt([this] {
        ensureOpen();
        return true;
    });
    if (!bOpen)
        close();
    return bOpen;
}

void PostgresSessionStore::ensureOpen()
{
    if (Connected())
        return;
    if (m_sConnInfo.isEmpty())
        throw std::runtime_error("No database server has been chosen.");
    m_connection = std::make_unique<Connection>(ServerConnInfo::WithConnectTimeout(m_sConnInfo).toStdString());
    // The connection was made within its connect time-out; its first statements get
    // the whole limit.
    if (m_watchdog)
        m_watchdog->setSocket(m_connection->link.sock());
    answered();
    try {
        ensureSchema();
        prepareStatements();
    } catch (...) {
        close();
        throw;
    }
}

void PostgresSessionStore::prepareStatements()
{
    ServerStatements::prepare(m_connection->link);
}

PostgresSealTables PostgresSessionStore::sealTables(pqxx::transaction_base &work)
{
    PostgresSealTables tables(work, encoding());
    if (m_watchdog)
        tables.setAnswered([this] { answered(); });
    return tables;
}

ServerValueEncoding &PostgresSessionStore::encoding()
{
    if (!m_encoding)
        m_encoding = std::make_unique<ServerValueEncoding>();
    return *m_encoding;
}

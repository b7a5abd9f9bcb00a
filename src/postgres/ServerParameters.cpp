/*
 * Binds QVariant values and a session's header columns into ServerParameters texts, and runs a
 * statement with them either by its prepared name or by its SQL text.
 */
#include "postgres/ServerParameters.h"

#include "store/BoundValue.h"

#include <pqxx/pqxx>

void ServerParameters::add(const QVariant &value)
{
    // Dispatches on BoundValue's kind so that each value takes the same text form as the typed
    // overloads: a real goes through add(double), where NaN becomes NULL, and a text through
    // add(QString), where a NUL throws RefusedValue.
    switch (BoundValue::kindOf(value)) {
    case BoundValue::Kind::Null:
        // An empty optional becomes a null pointer in pointers(), which the server reads as NULL.
        m_texts.emplace_back();
        break;
    case BoundValue::Kind::Real:
        add(value.toDouble());
        break;
    case BoundValue::Kind::Whole:
        append(std::to_string(value.toLongLong()));
        break;
    case BoundValue::Kind::Text:
        add(value.toString());
        break;
    }
}

void ServerParameters::addHeader(const SessionTables::Columns &columns, const TSessionInfo &session, double dtStamp)
{
    for (const SessionTables::Column *column : columns)
        add(SessionTables::headerValue(*column, session, dtStamp));
}

namespace ServerStatement {

pqxx::result execPrepared(pqxx::transaction_base &work, const char *name, const ServerParameters &parameters)
{
    // The pointers point into the strings that parameters holds, so they are taken here and used
    // only within this call.
    const std::vector<const char *> pointers = parameters.pointers();
    return work.exec_prepared(name, pqxx::prepare::make_dynamic_params(pointers));
}

pqxx::result execBound(pqxx::transaction_base &work, const std::string &sql, const ServerParameters &parameters)
{
    const std::vector<const char *> pointers = parameters.pointers();
    return work.exec_params(sql, pqxx::prepare::make_dynamic_params(pointers));
}

} // namespace ServerStatement

/*
 * Binds values to the file's prepared statements by kind. Each QVariant is sorted by
 * BoundValue::kindOf into null, real, whole or text and bound through the matching SQLiteCpp call,
 * with text as UTF-8. bindValues checks the count before binding anything. bindHeader carries a
 * caller-held index across the header columns so that later values follow them.
 */
#include "store/SqliteBinding.h"

#include "store/BoundValue.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <QStringList>

namespace SqliteBinding {

void bindText(SQLite::Statement &statement, int index, const QString &text)
{
    statement.bind(index, text.toUtf8().toStdString());
}

void bindValue(SQLite::Statement &statement, int index, const QVariant &value)
{
    // A real that is not a number is stored as NULL by the database itself.
    switch (BoundValue::kindOf(value)) {
    case BoundValue::Kind::Null:
        statement.bind(index);
        break;
    case BoundValue::Kind::Real:
        statement.bind(index, value.toDouble());
        break;
    case BoundValue::Kind::Whole:
        // Bound as 64 bits, so a whole value beyond the range of int keeps its digits.
        statement.bind(index, static_cast<int64_t>(value.toLongLong()));
        break;
    case BoundValue::Kind::Text:
        bindText(statement, index, value.toString());
        break;
    }
}

void bindValues(SQLite::Statement &statement, const QVariantList &values)
{
    // Checked before any value is bound, so a mismatch leaves the statement with nothing half set.
    if (statement.getBindParameterCount() != values.size())
        throw SQLite::Exception("The filter's placeholders and values do not match.");
    for (int i = 0; i < values.size(); ++i)
        bindValue(statement, i + 1, values.at(i));
}

void bindHeader(SQLite::Statement &statement, int &index, const SessionTables::Columns &columns,
                const TSessionInfo &session, double dtStamp)
{
    // The index moves on after each column. Starting at 3 with two columns, the values go to 3 and
    // 4, and the caller's index ends at 5.
    for (const SessionTables::Column *column : columns)
        bindValue(statement, index++, SessionTables::headerValue(*column, session, dtStamp));
}

QString whereClause(const QString &fixedCondition, const TSqlFilter &filter)
{
    QStringList conditions;
    if (!fixedCondition.isEmpty())
        conditions << fixedCondition;
    if (!filter.isEmpty())
        conditions << QLatin1Char('(') + filter.sCondition + QLatin1Char(')');
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

} // namespace SqliteBinding

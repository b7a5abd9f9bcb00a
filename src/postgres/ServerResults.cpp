/*
 * Turns a libpqxx result into a TdbResultSet, keeping the server's column names and mapping each
 * field to a QVariant by its type oid.
 */
#include "postgres/ServerResults.h"

#include <QStringList>

#include <pqxx/pqxx>

namespace ServerResults {

namespace {

QVariant fieldValue(const pqxx::field &field)
{
    // NULL becomes an invalid QVariant before the type is looked at.
    if (field.is_null())
        return {};
    // Type oids of the built-in types the tables use.
    switch (field.type()) {
    case 20: // bigint
    case 21: // smallint
    case 23: // integer
        // All three integer widths read as 64-bit, so a smallint column comes back as qint64 just
        // as a bigint does.
        return QVariant::fromValue<qint64>(field.as<long long>());
    case 700: // real
    case 701: // double precision
        return field.as<double>();
    default:
        // Any other type, numeric included, comes back as the text the server sent, read with its
        // byte length.
        return QString::fromUtf8(field.c_str(), int(field.size()));
    }
}

} // namespace

TdbResultSet resultSet(const pqxx::result &rows)
{
    QStringList columns;
    for (pqxx::row::size_type i = 0; i < rows.columns(); ++i)
        columns.append(QString::fromUtf8(rows.column_name(i)));
    QList<QVariantList> values;
    values.reserve(int(rows.size()));
    for (const pqxx::row &row : rows) {
        QVariantList cells;
        cells.reserve(int(row.size()));
        for (const pqxx::field &field : row)
            cells.append(fieldValue(field));
        values.append(std::move(cells));
    }
    return TdbResultSet::fromRows(std::move(columns), std::move(values));
}

} // namespace ServerResults

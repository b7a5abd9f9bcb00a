/*
 * Holds the rows of one query in memory and reads their cells by case-folded column name,
 * converting each stored kind to the type asked for. fetchAll maps each name to its first column,
 * then steps the statement to its end, turning each cell into qint64, double, QString, QByteArray
 * or null. fromRows builds the same map from rows read by other means. The cursor only moves
 * forward and stops at the row count. value gives a shared null for an unknown name or a cursor
 * past the end, and text, real and integer turn that null into empty text or 0.
 */
#include "store/dbResultSet.h"

#include "text/NumberText.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <cmath>
#include <limits>

namespace {

QVariant columnValue(const SQLite::Column &column)
{
    // The cell's SQLite storage class picks the type. Integers become qint64, so they meet the
    // LongLong case in the readers below.
    if (column.isInteger())
        return QVariant::fromValue<qint64>(column.getInt64());
    if (column.isFloat())
        return column.getDouble();
    // The length is asked after the value: SQLite sizes the value it has just handed out.
    if (column.isText()) {
        const char *text = column.getText();
        // The size is given in bytes, so the text is not cut at an embedded NUL.
        return QString::fromUtf8(text, column.getBytes());
    }
    if (column.isBlob()) {
        const auto *bytes = static_cast<const char *>(column.getBlob());
        return QByteArray(bytes, column.getBytes());
    }
    // A NULL cell becomes an invalid QVariant, which isNull reports and the readers turn into
    // empty text or 0.
    return {};
}

qint64 truncatedToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = static_cast<double>(std::numeric_limits<qint64>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<qint64>::max());
    // The limits are compared as doubles. qint64's maximum rounds up to 2^63, so the >= test
    // catches every value the cast would overflow; for example, 1e19 gives the maximum.
    if (value <= lowest)
        return std::numeric_limits<qint64>::min();
    if (value >= highest)
        return std::numeric_limits<qint64>::max();
    // The cast truncates toward zero: -2.7 gives -2.
    return static_cast<qint64>(value);
}

} // namespace

TdbResultSet TdbResultSet::fetchAll(SQLite::Statement &statement)
{
    TdbResultSet result;
    const int columnCount = statement.getColumnCount();
    for (int i = 0; i < columnCount; ++i) {
        const QString name = QString::fromUtf8(statement.getColumnName(i));
        result.m_columnNames.append(name);
        // With a repeated name the first column wins.
        const QString key = name.toCaseFolded();
        if (!result.m_columnByFoldedName.contains(key))
            result.m_columnByFoldedName.insert(key, i);
    }
    while (statement.executeStep()) {
        QVariantList row;
        row.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i)
            row.append(columnValue(statement.getColumn(i)));
        result.m_rows.append(std::move(row));
    }
    return result;
}

TdbResultSet TdbResultSet::fromRows(QStringList columnNames, QList<QVariantList> rows)
{
    TdbResultSet result;
    // With a repeated name the first column wins, as above.
    for (int i = int(columnNames.size()) - 1; i >= 0; --i)
        result.m_columnByFoldedName.insert(columnNames.at(i).toCaseFolded(), i);
    result.m_columnNames = std::move(columnNames);
    result.m_rows = std::move(rows);
    return result;
}

void TdbResultSet::moveBy(int rows)
{
    if (rows <= 0)
        return;
    // The sum is taken in 64 bits so that a large count cannot overflow int. With 10 rows and the
    // cursor at 8, moveBy(5) stops at 10, where atEnd() is true.
    m_current = static_cast<int>(qMin<qint64>(qint64(m_current) + rows, rowCount()));
}

const QVariant &TdbResultSet::value(const QString &column) const
{
    // Static, so the reference handed back for a missing cell never dangles.
    static const QVariant null;
    if (atEnd())
        return null;
    // The name is folded as the keys were, so "SREPORTID" finds "sReportId".
    const auto found = m_columnByFoldedName.constFind(column.toCaseFolded());
    if (found == m_columnByFoldedName.constEnd())
        return null;
    return m_rows.at(m_current).at(found.value());
}

QString TdbResultSet::text(const QString &column) const
{
    const QVariant &v = value(column);
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return NumberText::general(v.toDouble());
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return {};
    }
}

double TdbResultSet::real(const QString &column) const
{
    const QVariant &v = value(column);
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return static_cast<double>(v.toLongLong());
    case QMetaType::Double: {
        // A file written elsewhere may hold an infinite real; no level is.
        const double stored = v.toDouble();
        // An infinite stored value reads as 0, the same as NaN, which the file stores as NULL.
        return std::isfinite(stored) ? stored : 0.0;
    }
    case QMetaType::QString:
        return NumberText::parseReal(v.toString()).value_or(0.0);
    default:
        return 0.0;
    }
}

qint64 TdbResultSet::integer(const QString &column) const
{
    const QVariant &v = value(column);
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return truncatedToInteger(v.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        // Exact integer text is tried first, so a long whole number keeps digits a double would
        // round.
        const qint64 whole = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return whole;
        // Otherwise the text is read as a real and truncated: "3.9" gives 3, and text that is not
        // a number gives 0.
        return truncatedToInteger(NumberText::parseReal(v.toString()).value_or(0.0));
    }
    default:
        return 0;
    }
}

#pragma once

// The rows of one query of the session database, read forward by the caller: go to
// the first row, ask for the row count, move on by one or by n rows, and read a
// column of the current row by name as text, as a real or as an integer.
//
// The rows are fetched completely when the query runs, so a result set holds no
// statement and no lock on the database file, and stays valid after the connection
// that produced it is closed or reopened on another file.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace SQLite {
class Statement;
}

class TdbResultSet
{
public:
    TdbResultSet() = default;

    // Steps the statement to its end and keeps every row. Throws SQLite::Exception
    // when a step fails; the database class catches it.
    static TdbResultSet fetchAll(SQLite::Statement &statement);
    // Rows read by other means (a server's result), each with one value per column:
    // qint64, double, QString, QByteArray or a null QVariant.
    static TdbResultSet fromRows(QStringList columnNames, QList<QVariantList> rows);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const QStringList &columnNames() const { return m_columnNames; }

    // Cursor: first() goes to the first row; next() and moveBy() move forward and
    // stop after the last row, where atEnd() becomes true.
    void first() { m_current = 0; }
    void next() { moveBy(1); }
    void moveBy(int rows);
    bool atEnd() const { return m_current >= rowCount(); }

    // Columns are found by name, ignoring case as SQL does. A NULL value, an unknown
    // column name and reading past the last row all give empty text or 0; so does a
    // real that is not a finite number.
    QString text(const QString &column) const;
    double real(const QString &column) const;
    // Text that is not a number reads as 0; a real read as an integer is truncated
    // toward zero, as SQLite's own conversion does.
    qint64 integer(const QString &column) const;
    // The column holds no value: NULL, unknown, or past the last row.
    bool isNull(const QString &column) const { return value(column).isNull(); }

private:
    const QVariant &value(const QString &column) const;

    QStringList m_columnNames;
    QHash<QString, int> m_columnByFoldedName;
    QList<QVariantList> m_rows;
    int m_current = 0;
};

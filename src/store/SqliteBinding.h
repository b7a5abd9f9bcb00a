#pragma once

// How the file's statements take their values: texts, QVariant parameters, a session's
// header and a filter's condition. Apart from the store so that each of its parts (rows,
// samples, seal calls) binds alike.

#include "settings/SharedRecords.h"
#include "store/SessionTables.h"
#include "store/dbSqlFilter.h"

#include <QString>
#include <QVariantList>

namespace SQLite {
class Statement;
}

namespace SqliteBinding {

// Texts are bound as text even when they look like numbers; the column's type affinity
// decides what is stored (a report version "1" becomes the integer 1 in iVersion).
void bindText(SQLite::Statement &statement, int index, const QString &text);
void bindValue(SQLite::Statement &statement, int index, const QVariant &value);
// Every placeholder of the statement, in order; a count that differs is a failure.
void bindValues(SQLite::Statement &statement, const QVariantList &values);
// The session's values of the header columns from `index` on, the time stamp `dtStamp`;
// `index` ends past them.
void bindHeader(SQLite::Statement &statement, int &index, const SessionTables::Columns &columns,
                const TSessionInfo &session, double dtStamp);

// " WHERE <fixed> AND (<filter>)", or as much of it as there is.
QString whereClause(const QString &fixedCondition, const TSqlFilter &filter);

} // namespace SqliteBinding

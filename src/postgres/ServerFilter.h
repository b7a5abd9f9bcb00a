#pragma once

// A filter's condition (TSqlFilter) as the server reads it: the same text as for the file,
// its "?" placeholders numbered after the statement's own, and its LIKE compared as the
// file compares it. Apart from the store because every listing statement takes one.

#include "postgres/ServerParameters.h"
#include "store/dbSqlFilter.h"

#include <QString>
#include <QVariantList>

namespace ServerFilter {

// " WHERE <fixed> AND (<filter>)", or as much of it as there is; the filter's
// placeholders numbered from `first`, their count in `placeholders`.
QString whereClause(const QString &fixedCondition, const TSqlFilter &filter, int first, int &placeholders);
// The statement's leading values, then the filter's; a count of the filter's that
// differs from its placeholders is a failure.
ServerParameters boundValues(const QVariantList &leading, const TSqlFilter &filter, int placeholders);

} // namespace ServerFilter

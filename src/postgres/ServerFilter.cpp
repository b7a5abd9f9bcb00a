#include "postgres/ServerFilter.h"

#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

namespace ServerFilter {

// The filter's condition for the server: its placeholders numbered from `first`, and its
// LIKE as the file's (letters of either case match, and a backslash is just a
// character). The condition is made of fixed pieces only, never of values, so no
// placeholder or keyword lies inside a quoted text.
namespace {

QString serverCondition(const QString &sCondition, int first, int &placeholders)
{
    QString result;
    result.reserve(sCondition.size() + 16);
    placeholders = 0;
    for (const QChar c : sCondition) {
        if (c == u'?')
            result += QLatin1Char('$') + QString::number(first + placeholders++);
        else
            result += c;
    }
    static const QRegularExpression like(QStringLiteral("\\bLIKE\\s+(\\$\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    result.replace(like, QStringLiteral("ILIKE \\1 ESCAPE ''"));
    return result;
}

} // namespace

QString whereClause(const QString &fixedCondition, const TSqlFilter &filter, int first, int &placeholders)
{
    QStringList conditions;
    if (!fixedCondition.isEmpty())
        conditions << fixedCondition;
    placeholders = 0;
    if (!filter.isEmpty())
        conditions << QLatin1Char('(') + serverCondition(filter.sCondition, first, placeholders) + QLatin1Char(')');
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

ServerParameters boundValues(const QVariantList &leading, const TSqlFilter &filter, int placeholders)
{
    if (placeholders != filter.values.size())
        throw std::invalid_argument("The filter's placeholders and values do not match.");
    ServerParameters parameters;
    for (const QVariant &value : leading)
        parameters.add(value);
    for (const QVariant &value : filter.values)
        parameters.add(value);
    return parameters;
}

} // namespace ServerFilter

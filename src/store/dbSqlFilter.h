#pragma once

// A condition that narrows a query of the session database, kept apart from the
// values it compares with. The condition is SQL built only from fixed pieces, with a
// "?" wherever a value goes; every value the operator typed or a file supplied travels
// in `values` and is bound, in order, to those placeholders. A quote, a "%" or a "_"
// in a value therefore never changes the statement: in a LIKE pattern "%" and "_"
// still act as the wildcards the operator means, and a quote is just a character.

#include <QString>
#include <QVariantList>

struct TSqlFilter
{
    // Empty: no narrowing.
    QString sCondition;
    // One per placeholder: QString binds as text, a floating-point value as a real,
    // an integral one as an integer, a null QVariant as NULL.
    QVariantList values;

    bool isEmpty() const { return sCondition.isEmpty(); }
};

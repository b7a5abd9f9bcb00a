/*
 * Turns operator-typed decimal text into a number, accepting "," as separator by rewriting it to
 * ".".
 */
#include "text/DecimalInput.h"

#include "text/NumberText.h"

namespace DecimalInput {

TParsed Parse(const QString &text)
{
    TParsed parsed;
    parsed.sText = text;
    parsed.sText.replace(QLatin1Char(','), QLatin1Char('.'));
    parsed.value = NumberText::parseReal(parsed.sText);
    return parsed;
}

} // namespace DecimalInput

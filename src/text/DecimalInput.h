#pragma once

// A decimal number typed by the operator. Either separator may be typed: every ","
// becomes ".", and the text must then be a number written with "." whatever the
// user's locale. So "1,5" reads 1.5, while "1,000.5" (now "1.000.5") is no number.

#include <QString>
#include <optional>

namespace DecimalInput {

struct TParsed
{
    // The text as it should be shown from now on: "," replaced by ".".
    QString sText;
    // Empty when the text is no number.
    std::optional<double> value;
};

TParsed Parse(const QString &text);

} // namespace DecimalInput

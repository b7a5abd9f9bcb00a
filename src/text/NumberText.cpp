#include "text/NumberText.h"

#include <QLocale>
#include <cmath>

namespace NumberText {

QString general(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0.0)
        return QStringLiteral("0");

    // Round to 15 significant digits first; the exponent of the rounded value decides
    // the notation, so 999999999999999.9 is judged after it became 1E15.
    const QString scientific = QString::number(value, 'e', 14);
    const qsizetype ePos = scientific.indexOf(u'e');
    const int exponent = scientific.mid(ePos + 1).toInt();
    QString mantissa = scientific.left(ePos);

    if (exponent < -5 || exponent >= 15) {
        if (mantissa.contains(u'.')) {
            while (mantissa.endsWith(u'0'))
                mantissa.chop(1);
            if (mantissa.endsWith(u'.'))
                mantissa.chop(1);
        }
        return mantissa + u'E' + QString::number(exponent);
    }

    QString fixed = QString::number(value, 'f', std::max(0, 14 - exponent));
    if (fixed.contains(u'.')) {
        while (fixed.endsWith(u'0'))
            fixed.chop(1);
        if (fixed.endsWith(u'.'))
            fixed.chop(1);
    }
    if (fixed == QLatin1String("-0"))
        return QStringLiteral("0");
    return fixed;
}

QString missing()
{
    return QStringLiteral("-");
}

QString fixedOne(double value)
{
    QString text = QString::number(value, 'f', 1);
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text;
}

QString level(double value)
{
    // Instruments report tenths, and most values keep one decimal; six are as many as
    // any meter gives.
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(u'0') && text.at(text.size() - 2) != u'.')
        text.chop(1);
    return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

std::optional<double> parseReal(const QString &text)
{
    // The C locale alone would take "1,000" as a thousand and "nan" and "inf" as
    // numbers; a datagram or a database value in those forms is damaged, not a number.
    static const QLocale plain = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    bool ok = false;
    const double value = plain.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace NumberText

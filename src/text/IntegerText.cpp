/*
 * Parses settings-file integers: an optional sign, then an optional "$" or "0x" base prefix, then
 * digits each checked against the base by digitValue.
 */
#include "text/IntegerText.h"

namespace IntegerText {

int digitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::optional<qint32> parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype pos = 0;
    bool negative = false;
    // One sign, before the prefix only: "-$10" parses, but "$-10" fails because "-" is no digit.
    if (pos < trimmed.size() && (trimmed[pos] == u'-' || trimmed[pos] == u'+')) {
        negative = trimmed[pos] == u'-';
        ++pos;
    }

    int base = 10;
    if (trimmed.mid(pos, 1) == QLatin1String("$")) {
        base = 16;
        pos += 1;
    } else if (trimmed.mid(pos, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        pos += 2;
    }

    const QString digits = trimmed.mid(pos);
    if (digits.isEmpty())
        return std::nullopt;

    quint64 magnitude = 0;
    for (const QChar ch : digits) {
        const int digit = digitValue(ch);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * quint64(base) + quint64(digit);
        // Checked after each digit, so quint64 never overflows; leading zeros pass, but any value
        // above 32 bits fails.
        if (magnitude > 0xFFFFFFFFu)
            return std::nullopt;
    }

    if (base == 16) {
        // Eight hex digits are a bit pattern: "$FFFFFFFF" is -1.
        const quint32 bits = quint32(magnitude);
        // Negation wraps modulo 2^32: "-$1" becomes FFFFFFFF, read as -1.
        return qint32(negative ? quint32(0) - bits : bits);
    }

    if (negative) {
        // Magnitude 2^31 is allowed only when negative: "-2147483648" gives INT32_MIN, while
        // "2147483648" fails below.
        if (magnitude > quint64(1) << 31)
            return std::nullopt;
        return qint32(-qint64(magnitude));
    }
    if (magnitude > quint64(INT32_MAX))
        return std::nullopt;
    return qint32(magnitude);
}

} // namespace IntegerText

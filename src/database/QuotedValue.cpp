/*
 * Appends a column value to a record as SQL literal text: integers in decimal, reals through
 * appendReal, text in single quotes, blobs as X'..' hex, and anything else as NULL. appendReal
 * keeps 15 significant digits only when they read back to the same double, and otherwise falls
 * back to 20 digits.
 */
#include "database/QuotedValue.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace QuotedValue {

void appendReal(std::string &record, double value)
{
    // "d.dddddddddddddde±XX": the 15 significant digits and the decimal exponent.
    std::array<char, 32> scientific{};
    // Precision 14 gives one digit before the point and 14 after it, so 15 significant digits; for
    // example, 0.1 becomes 1.00000000000000e-01.
    const auto written = std::to_chars(scientific.data(), scientific.data() + scientific.size(), value,
                                       std::chars_format::scientific, 14);
    double readBack = 0.0;
    const std::from_chars_result parsed = std::from_chars(scientific.data(), written.ptr, readBack);
    // NaN, infinities and values that 15 digits cannot reproduce, such as 0.1+0.2, take the
    // 20-digit form instead.
    if (!std::isfinite(value) || written.ec != std::errc() || parsed.ec != std::errc() || readBack != value) {
        const std::unique_ptr<char, decltype(&sqlite3_free)> exact(sqlite3_mprintf("%!.20e", value), &sqlite3_free);
        record.append(exact ? exact.get() : "");
        return;
    }
    const char *begin = scientific.data();
    const bool bNegative = *begin == '-';
    if (bNegative)
        ++begin;
    const char *exponentAt = std::find(begin, static_cast<const char *>(written.ptr), 'e');
    const int exponent = std::atoi(exponentAt + 1);
    // The digits without the point, trailing zeros dropped (at least one kept).
    std::string digits;
    for (const char *c = begin; c < exponentAt; ++c) {
        if (*c != '.')
            digits.push_back(*c);
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // A negative zero leaves digits as "0", so no sign is written for it.
    if (bNegative && !(digits == "0"))
        record.push_back('-');
    // As SQLite's %!.15g: the exponent form outside 1e-4 .. 1e15, always a digit after the point.
    if (exponent < -4 || exponent > 14) {
        record.push_back(digits[0]);
        record.push_back('.');
        record.append(digits.size() > 1 ? std::string_view(digits).substr(1) : std::string_view("0"));
        record.push_back('e');
        record.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = std::abs(exponent);
        // A third exponent digit appears only from magnitude 100 upward, as in 1.5e-300.
        if (magnitude >= 100)
            record.push_back(char('0' + magnitude / 100));
        record.push_back(char('0' + magnitude / 10 % 10));
        record.push_back(char('0' + magnitude % 10));
        return;
    }
    // For 0.00125, digits "125" and exponent -3 give "0.", then two zeros, then "125".
    if (exponent < 0) {
        record.append("0.");
        record.append(std::size_t(-exponent - 1), '0');
        record.append(digits);
        return;
    }
    const std::size_t integerDigits = std::size_t(exponent) + 1;
    // Whole numbers are padded with zeros and end in ".0": 1200 has digits "12" and exponent 3,
    // which gives "1200.0".
    if (digits.size() <= integerDigits) {
        record.append(digits);
        record.append(integerDigits - digits.size(), '0');
        record.append(".0");
        return;
    }
    // For 12.5, exponent 1 puts the point after "12", which gives "12.5".
    record.append(std::string_view(digits).substr(0, integerDigits));
    record.push_back('.');
    record.append(std::string_view(digits).substr(integerDigits));
}

void append(std::string &record, const SQLite::Column &value)
{
    switch (value.getType()) {
    case SQLITE_INTEGER: {
        std::array<char, 24> text{};
        const auto written = std::to_chars(text.data(), text.data() + text.size(), value.getInt64());
        record.append(text.data(), written.ptr);
        return;
    }
    case SQLITE_FLOAT:
        appendReal(record, value.getDouble());
        return;
    case SQLITE_TEXT: {
        const char *text = value.getText();
        // quote() stops at a NUL inside the text.
        const std::string_view stored(text, std::size_t(std::find(text, text + value.getBytes(), '\0') - text));
        record.push_back('\'');
        for (const char c : stored) {
            record.push_back(c);
            // Each single quote is doubled, so it's becomes 'it''s'.
            if (c == '\'')
                record.push_back('\'');
        }
        record.push_back('\'');
        return;
    }
    case SQLITE_BLOB: {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto *bytes = static_cast<const unsigned char *>(value.getBlob());
        record.append("X'");
        for (int i = 0; i < value.getBytes(); ++i) {
            // High nibble first, in uppercase: byte 0x3A gives "3A".
            record.push_back(kHex[bytes[i] >> 4]);
            record.push_back(kHex[bytes[i] & 0xf]);
        }
        record.push_back('\'');
        return;
    }
    default:
        // SQLITE_NULL and any other type code give the bare word NULL.
        record.append("NULL");
        return;
    }
}

} // namespace QuotedValue

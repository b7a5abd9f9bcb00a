#pragma once

#include <QString>

// What a network instrument tells about itself in the banner it sends after a
// successful login: "... Number: <serial> ... Unit Name.: <name><LF> ...".
struct TBannerFields
{
    int iSerialNo = 0;
    QString sUnitName;

    friend bool operator==(const TBannerFields &, const TBannerFields &) = default;
};

namespace Banner {

inline constexpr QStringView kSerialLabel = u"Number: ";
inline constexpr QStringView kUnitNameLabel = u"Unit Name.: ";

// Reads the serial number and the unit name from the login text. Any text is
// accepted; what cannot be read is left at its empty value:
// - The serial number is made of the digits (0-9) between the first "Number: " and
//   the first "Unit Name.: ", every other character being skipped. It is 0 when a
//   label is missing, when "Unit Name.: " comes before "Number: ", when there is no
//   digit, and when the digits do not fit a 32-bit signed integer.
// - The unit name is the text after the first "Unit Name.: " up to the next LF. A
//   name that is not closed by an LF may be cut short, so it is not taken (empty).
//   The CRs right before the LF belong to the line end (CR LF, or CR CR LF from a
//   server that adds its own CR), not to the name.
TBannerFields ExtractBanner(QStringView sLoginText);

} // namespace Banner

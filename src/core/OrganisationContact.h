#pragma once

// The organisation's contact texts, printed in the footer of every PDF document the
// program writes. Fixed texts of the program, not settings.

#include <QString>

namespace OrganisationContact {

inline const QString kName = QStringLiteral("Orvane Ltd.");
inline const QString kStreet = QStringLiteral("Sample Street 0");
inline const QString kTown = QStringLiteral("DK-0000 Nowhere");
inline const QString kWeb = QStringLiteral("www.orvane.example");
inline const QString kWebUrl = QStringLiteral("https://www.orvane.example");
inline const QString kMail = QStringLiteral("info@orvane.example");

} // namespace OrganisationContact

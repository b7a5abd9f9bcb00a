#pragma once

// The letterhead the PDF documents have always carried: the defaults of the station's
// own (TOrganisation), which the settings may replace.

#include <QString>

namespace OrganisationContact {

inline const QString kName = QStringLiteral("Orvane Ltd.");
inline const QString kStreet = QStringLiteral("Sample Street 0");
inline const QString kTown = QStringLiteral("DK-0000 Nowhere");
inline const QString kWeb = QStringLiteral("www.orvane.example");
inline const QString kAddress = kStreet + QStringLiteral(", ") + kTown;
inline const QString kWebUrl = QStringLiteral("https://www.orvane.example");
inline const QString kMail = QStringLiteral("info@orvane.example");

} // namespace OrganisationContact

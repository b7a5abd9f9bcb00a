#pragma once

// The option records the settings file feeds: report, export, chart, data-column and
// grid-colouring options. Plain values; the member initialisers are the defaults a
// missing settings key gives.

#include "settings/OrganisationContact.h"

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// A colour as 0x00BBGGRR: red in the low byte, then green, then blue. A high byte of
// 0xFF marks a system colour of the desktop, whose low bytes index the platform's
// colour table instead of holding red, green and blue.
struct TColor
{
    quint32 value = 0;

    constexpr TColor() = default;
    constexpr explicit TColor(quint32 v)
        : value(v)
    {
    }

    static constexpr TColor fromRgb(quint8 red, quint8 green, quint8 blue)
    {
        return TColor(quint32(red) | (quint32(green) << 8) | (quint32(blue) << 16));
    }
    constexpr quint8 red() const { return quint8(value & 0xFF); }
    constexpr quint8 green() const { return quint8((value >> 8) & 0xFF); }
    constexpr quint8 blue() const { return quint8((value >> 16) & 0xFF); }
    constexpr bool isSystemColor() const { return (value >> 24) == 0xFF; }

    friend constexpr bool operator==(TColor, TColor) = default;
};

namespace Colors {
inline constexpr TColor clBlack{0x000000};
inline constexpr TColor clMaroon{0x000080};
inline constexpr TColor clGreen{0x008000};
inline constexpr TColor clOlive{0x008080};
inline constexpr TColor clNavy{0x800000};
inline constexpr TColor clPurple{0x800080};
inline constexpr TColor clTeal{0x808000};
inline constexpr TColor clGray{0x808080};
inline constexpr TColor clSilver{0xC0C0C0};
inline constexpr TColor clRed{0x0000FF};
inline constexpr TColor clLime{0x00FF00};
inline constexpr TColor clYellow{0x00FFFF};
inline constexpr TColor clBlue{0xFF0000};
inline constexpr TColor clFuchsia{0xFF00FF};
inline constexpr TColor clAqua{0xFFFF00};
inline constexpr TColor clWhite{0xFFFFFF};
inline constexpr TColor clMoneyGreen{0xC0DCC0};
inline constexpr TColor clSkyBlue{0xF0CAA6};
inline constexpr TColor clCream{0xF0FBFF};
inline constexpr TColor clMedGray{0xA4A0A0};
// The chart's short-term maximum series: orange.
inline constexpr TColor clOrange{0x0080FF};
// "No colour" and "the control's default colour" of the platform older settings files
// come from, kept as those files hold them. Drawn by their low bytes: white (nothing on
// white paper) and black (the usual text colour).
inline constexpr TColor clNone{0x1FFFFFFF};
inline constexpr TColor clDefault{0x20000000};
} // namespace Colors

enum TFontStyle {
    fsBold = 0x1,
    fsItalic = 0x2,
    fsUnderline = 0x4,
    fsStrikeOut = 0x8,
};
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

struct TFontRec
{
    QString Name;
    int Size = 0;
    TFontStyles Style;
    TColor Color;

    friend bool operator==(const TFontRec &, const TFontRec &) = default;
};

struct TPDFOptions
{
    // Placeholders are filled by the report writer.
    QString sHeadline = QStringLiteral("%TITLE% - %NUMBER% - %FORMAT%");
    // Empty: the reports print a created-with line instead.
    QString sHeadline1;
    // Empty or unreadable: the built-in logo.
    QString sUserImage;
    // Free text block of the session report.
    QStringList slUserText;
    TColor clEvenLines = Colors::clSilver;
    TColor clOddLines = Colors::clWhite;
    TFontRec FontNormal{QStringLiteral("Arial"), 6, {}, Colors::clBlack};
    TFontRec FontOverload{QStringLiteral("Arial"), 10, fsBold, Colors::clRed};
    bool bChartSessionInfo = true;

    friend bool operator==(const TPDFOptions &, const TPDFOptions &) = default;
};

// The station's letterhead, printed in the footer of every PDF document. A text left
// empty is left out of the footer.
struct TOrganisation
{
    QString sName = OrganisationContact::kName;
    QString sAddress = OrganisationContact::kAddress;
    QString sPhone;
    // Shown as given; a link to it opens https:// unless it names a scheme itself.
    QString sWeb = OrganisationContact::kWeb;
    QString sMail = OrganisationContact::kMail;
    // A PNG or SVG file; empty: the built-in logo.
    QString sLogo;

    friend bool operator==(const TOrganisation &, const TOrganisation &) = default;
};

struct TCSVOptions
{
    QString sCSVSeparationChar = QStringLiteral(";");
    QString sCSVDecimalChar = QStringLiteral(",");
    bool bCSVLF = true;
    bool bCSVCR = true;
    bool bCSVSessionInfo = true;

    friend bool operator==(const TCSVOptions &, const TCSVOptions &) = default;
};

struct TChartOptions
{
    double fLeftAxisMin = -80.0;
    double fLeftAxisMax = 0.0;
    double fRightAxisMin = -80.0;
    double fRightAxisMax = 0.0;
    double fCursor1 = 0.0;
    double fCursor2 = -60.0;
    bool bLeftAxisAutoScale = true;
    bool bRightAxisAutoScale = true;
    bool bCursor1Enable = false;
    bool bCursor1Visible = false;
    bool bCursor2Enable = false;
    bool bCursor2Visible = false;
    TColor clPeakColor = Colors::clBlue;
    TColor clIntColor = Colors::clGreen;
    TColor clSTMaxColor = Colors::clOrange;
    TColor clCursor1Color = Colors::clRed;
    TColor clCursor2Color = Colors::clGreen;
    int iPeakLineWidth = 1;
    int iIntLineWidth = 1;
    int iSTMaxLineWidth = 1;
    int iCursor1LineWidth = 1;
    int iCursor2LineWidth = 1;
    bool bPeakEnabled = true;
    bool bIntEnabled = true;
    bool bSTMaxEnabled = true;
    // The station profile's target band and true-peak limit, switched in the legend.
    bool bTargetBandEnabled = true;
    bool bTruePeakLimitEnabled = true;
    QString sCursor1Name = QStringLiteral("Cursor 1.");
    QString sCursor2Name = QStringLiteral("Cursor 2.");

    friend bool operator==(const TChartOptions &, const TChartOptions &) = default;
};

// Which statistics and data columns are shown.
struct TDataOptions
{
    bool bEnablePeakLevel = true;
    bool bEnablePeakLevelMin = false;
    bool bEnablePeakLevelMax = false;
    bool bEnablePeakChannel = true;
    bool bEnablePeakCount = true;
    bool bEnableShortTerm = true;
    bool bEnableShortTermMin = false;
    bool bEnableShortTermMax = false;
    bool bEnableIntegrating = true;
    bool bEnableIntegratingMin = false;
    bool bEnableIntegratingMax = false;

    friend bool operator==(const TDataOptions &, const TDataOptions &) = default;
};

struct TTableColorLevel
{
    bool bEnabled = false;
    double fLevel = 0.0;
    TColor clColor;

    friend bool operator==(const TTableColorLevel &, const TTableColorLevel &) = default;
};

// Threshold colouring of one kind of value in the session grids and the PDF report.
// The level of rDefault has no meaning: the default colour applies between the others.
struct TTableColorOptions
{
    TTableColorLevel rMax{false, -6.0, Colors::clRed};
    TTableColorLevel rDefault{false, 0.0, Colors::clGreen};
    TTableColorLevel rMin{false, -80.0, Colors::clPurple};

    friend bool operator==(const TTableColorOptions &, const TTableColorOptions &) = default;
};

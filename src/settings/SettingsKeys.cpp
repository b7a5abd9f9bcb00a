/*
 * Builds the table that ties each stored settings key to a field of TSettings, which ReadIni and
 * WriteIni walk from first entry to last. Each entry holds a section, a key name, a storage form
 * and two plain function pointers. Templates over a chain of member pointers generate these
 * functions, which copy the field into a TSettingsValue and back. The form follows from the
 * field's type unless the entry is made as a colour text, a credential or a font style flag. The
 * table is built once on first use, and its order is the reading order, so a key's place decides
 * what a stopped read leaves set. Instruments, profiles, window geometry, the database server and
 * passwords are not in it; SettingsFile reads and writes them itself.
 */
#include "settings/SettingsKeys.h"

#include <type_traits>
#include <vector>

namespace {

using Form = TSettingsValueForm;

// A field reached from TSettings through a chain of members, such as
// &TSettings::rChartOptions, &TChartOptions::fLeftAxisMin.
template <auto... Members>
const auto &fieldOf(const TSettings &settings)
{
    // The parentheses make this a fold over .*, so with two members it is (settings.*M1).*M2. The
    // result is a reference to the innermost field, which the const auto & return keeps.
    return (settings.*....*Members);
}

template <auto... Members>
auto &fieldOf(TSettings &settings)
{
    // The same fold on a mutable TSettings, so setField can assign through the reference it
    // returns.
    return (settings.*....*Members);
}

// The field's own type with const and reference stripped, used both to choose the form and as the
// variant alternative; the chain &TSettings::rChartOptions, &TChartOptions::fLeftAxisMin gives the
// type of fLeftAxisMin.
template <auto... Members>
using FieldType = std::remove_cvref_t<decltype(fieldOf<Members...>(std::declval<const TSettings &>()))>;

template <typename T>
constexpr Form plainForm()
{
    // Each branch tests for the exact type, not a convertible one, so a field of any type without
    // a branch falls to the static_assert and stops the build.
    if constexpr (std::is_same_v<T, qint32>)
        return Form::Integer;
    else if constexpr (std::is_same_v<T, bool>)
        return Form::Boolean;
    else if constexpr (std::is_same_v<T, double>)
        return Form::Real;
    else if constexpr (std::is_same_v<T, QString>)
        return Form::Text;
    else {
        static_assert(std::is_same_v<T, TColor>, "no settings form for this field type");
        // A plain TColor field is stored as a number. A colour stored as text must be made with
        // colorTextKey instead, as the PDF colours are, while the chart colours use key.
        return Form::ColorNumber;
    }
}

template <auto... Members>
TSettingsValue getField(const TSettings &settings)
{
    // in_place_type picks the alternative by the field's exact type rather than by the variant's
    // converting constructor, so the stored alternative always matches FieldType.
    return TSettingsValue(std::in_place_type<FieldType<Members...>>, fieldOf<Members...>(settings));
}

template <auto... Members>
void setField(TSettings &settings, const TSettingsValue &value)
{
    // std::get throws std::bad_variant_access when value holds another alternative, so callers
    // must pass the alternative of the field's type.
    fieldOf<Members...>(settings) = std::get<FieldType<Members...>>(value);
}

// A key whose form follows from its field's type.
template <auto... Members>
TSettingsKey key(const char *section, const char *name)
{
    // Each member chain instantiates its own getField and setField, so the entry stores plain
    // function pointers and needs no captured state.
    return {section, name, plainForm<FieldType<Members...>>(), &getField<Members...>, &setField<Members...>};
}

template <auto... Members>
TSettingsKey colorTextKey(const char *section, const char *name)
{
    // Only a TColor field can be a colour text. ReadIni stops at the first such key whose text is
    // no colour, which is why the place of these keys in the table matters.
    static_assert(std::is_same_v<FieldType<Members...>, TColor>);
    return {section, name, Form::ColorText, &getField<Members...>, &setField<Members...>};
}

template <auto... Members>
TSettingsKey credentialKey(const char *section, const char *name)
{
    // The check is on the type alone. SettingsFile's readKey deciphers a Credential field when it
    // reads it, and writeKey enciphers it with the write's cipher.
    static_assert(std::is_same_v<FieldType<Members...>, QString>);
    return {section, name, Form::Credential, &getField<Members...>, &setField<Members...>};
}

// One flag of a report font's style set, stored as a Boolean key of its own.
template <TFontRec TPDFOptions::*Font, TFontStyle Flag>
TSettingsValue getStyle(const TSettings &settings)
{
    // Each flag reads as a Boolean of its own, so one font's style set is spread over four keys.
    return TSettingsValue(std::in_place_type<bool>, (settings.rPDFOptions.*Font).Style.testFlag(Flag));
}

// The member pointer is relative to TPDFOptions, not TSettings, because every styled font is
// reached through rPDFOptions.
template <TFontRec TPDFOptions::*Font, TFontStyle Flag>
void setStyle(TSettings &settings, const TSettingsValue &value)
{
    (settings.rPDFOptions.*Font).Style.setFlag(Flag, std::get<bool>(value));
}

template <TFontRec TPDFOptions::*Font, TFontStyle Flag>
TSettingsKey styleKey(const char *name)
{
    // The section is fixed, so every style key lives in PDFOptions beside the font's colour, size
    // and name.
    return {"PDFOptions", name, Form::Boolean, &getStyle<Font, Flag>, &setStyle<Font, Flag>};
}

template <TTableColorOptions TSettings::*Options>
void appendTableColorKeys(std::vector<TSettingsKey> &keys, const char *section)
{
    using O = TTableColorOptions;
    using L = TTableColorLevel;
    // Eight keys go into one section per table. The max and min levels each have enabled, level
    // and colour keys, but the default level has no level key, only enabled and colour.
    keys.push_back(key<Options, &O::rMax, &L::bEnabled>(section, "MaxEnabled"));
    keys.push_back(key<Options, &O::rMax, &L::fLevel>(section, "MaxLevel"));
    keys.push_back(key<Options, &O::rMax, &L::clColor>(section, "MaxCL"));
    keys.push_back(key<Options, &O::rDefault, &L::bEnabled>(section, "DefaultEnabled"));
    keys.push_back(key<Options, &O::rDefault, &L::clColor>(section, "DefaultCL"));
    keys.push_back(key<Options, &O::rMin, &L::bEnabled>(section, "MinEnabled"));
    // The key name ends in L, as files have always spelled it.
    keys.push_back(key<Options, &O::rMin, &L::fLevel>(section, "MinLevelL"));
    keys.push_back(key<Options, &O::rMin, &L::clColor>(section, "MinCL"));
}

std::vector<TSettingsKey> buildTable()
{
    using S = TSettings;
    // The order of push_back is the order of reading and writing. A key placed after a colour text
    // that fails keeps whatever value it held before ReadIni was called.
    std::vector<TSettingsKey> keys;

    keys.push_back(key<&S::sDatabaseFileName>("Configuration", "LastDB"));
    // ReadIni sets any stored value outside 0 and 1 back to 0, after every key is read; a stored
    // 2, for example, is read as 0.
    keys.push_back(key<&S::iLNG>("Configuration", "GUILanguage"));
    keys.push_back(key<&S::bAskForSessionInfo>("Configuration", "AskSessionInfo"));
    keys.push_back(key<&S::bAllowSessionInfoEdit>("Configuration", "AllowSessionInfoEdit"));
    // The default profile id has a section of its own, yet it is read with the first keys, ahead
    // of every colour text.
    keys.push_back(key<&S::sDefaultProfile>("Verdict", "DefaultProfile"));

    {
        using I = TInstrumentInfo;
        // These are the selected instrument's fields. Its password is kept out of the table
        // because SettingsFile writes it either as a secret-store reference or as enciphered text.
        const char *section = "CurrentNetwork";
        keys.push_back(key<&S::rActiveNetworkCFG, &I::sInstrumentName>(section, "InstName"));
        keys.push_back(key<&S::rActiveNetworkCFG, &I::sHostName>(section, "HostName"));
        keys.push_back(credentialKey<&S::rActiveNetworkCFG, &I::sUserName>(section, "UserName"));
        keys.push_back(key<&S::rActiveNetworkCFG, &I::iPort>(section, "Port"));
        // Here the key is SerialNo, while the instrument sections WriteIni writes use
        // SerialNumber, so the two are separate keys in the file.
        keys.push_back(key<&S::rActiveNetworkCFG, &I::iSerialNo>(section, "SerialNo"));
        keys.push_back(key<&S::rActiveNetworkCFG, &I::bNetFinderName>(section, "NetFinderName"));
        keys.push_back(key<&S::rActiveNetworkCFG, &I::bComPort>(section, "SerialPort"));
        keys.push_back(key<&S::rActiveNetworkCFG, &I::bValid>(section, "Valid"));
    }

    {
        using P = TPDFOptions;
        using F = TFontRec;
        const char *section = "PDFOptions";
        keys.push_back(key<&S::rPDFOptions, &P::sHeadline>(section, "Headline"));
        keys.push_back(key<&S::rPDFOptions, &P::sHeadline1>(section, "Headline1"));
        keys.push_back(key<&S::rPDFOptions, &P::sUserImage>(section, "UserImage"));
        keys.push_back(key<&S::rPDFOptions, &P::bChartSessionInfo>(section, "ChartSessionInfo"));
        // EvenLines is the first colour text in the table, so if it is no colour, no key from here
        // down is read.
        keys.push_back(colorTextKey<&S::rPDFOptions, &P::clEvenLines>(section, "EvenLines"));
        keys.push_back(colorTextKey<&S::rPDFOptions, &P::clOddLines>(section, "OddLines"));

        // Each report font takes seven keys: its colour as text, its size, its name, and four
        // style flags through styleKey.
        keys.push_back(colorTextKey<&S::rPDFOptions, &P::FontNormal, &F::Color>(section, "FontColorNormal"));
        keys.push_back(key<&S::rPDFOptions, &P::FontNormal, &F::Size>(section, "FontSizeNormal"));
        keys.push_back(key<&S::rPDFOptions, &P::FontNormal, &F::Name>(section, "FontNameNormal"));
        keys.push_back(styleKey<&P::FontNormal, fsBold>("FontStyleBoldNormal"));
        keys.push_back(styleKey<&P::FontNormal, fsItalic>("FontStyleItalicNormal"));
        keys.push_back(styleKey<&P::FontNormal, fsUnderline>("FontStyleUnderlineNormal"));
        keys.push_back(styleKey<&P::FontNormal, fsStrikeOut>("FontStyleStrikeoutNormal"));

        keys.push_back(colorTextKey<&S::rPDFOptions, &P::FontOverload, &F::Color>(section, "FontColorOverload"));
        keys.push_back(key<&S::rPDFOptions, &P::FontOverload, &F::Size>(section, "FontSizeOverload"));
        keys.push_back(key<&S::rPDFOptions, &P::FontOverload, &F::Name>(section, "FontNameOverload"));
        keys.push_back(styleKey<&P::FontOverload, fsBold>("FontStyleBoldOverload"));
        keys.push_back(styleKey<&P::FontOverload, fsItalic>("FontStyleItalicOverload"));
        keys.push_back(styleKey<&P::FontOverload, fsUnderline>("FontStyleUnderlineOverload"));
        keys.push_back(styleKey<&P::FontOverload, fsStrikeOut>("FontStyleStrikeoutOverload"));
    }

    {
        using C = TCSVOptions;
        const char *section = "CSVOptions";
        keys.push_back(key<&S::rCSVOptions, &C::sCSVSeparationChar>(section, "SeparationChar"));
        keys.push_back(key<&S::rCSVOptions, &C::sCSVDecimalChar>(section, "DecimalChar"));
        keys.push_back(key<&S::rCSVOptions, &C::bCSVLF>(section, "LF"));
        keys.push_back(key<&S::rCSVOptions, &C::bCSVCR>(section, "CR"));
        keys.push_back(key<&S::rCSVOptions, &C::bCSVSessionInfo>(section, "SessionInfo"));
    }

    {
        using F = TFilterSettings;
        const char *section = "FilterOptions";
        keys.push_back(key<&S::rFilterOptions, &F::bEnableTCStart>(section, "EnableTCStart"));
        keys.push_back(key<&S::rFilterOptions, &F::bEnableTCEnd>(section, "EnableTCEnd"));
        keys.push_back(key<&S::rFilterOptions, &F::bEnablePeakOver>(section, "EnablePeakOver"));
        keys.push_back(key<&S::rFilterOptions, &F::bEnablePeakUnder>(section, "EnablePeakUnder"));
        keys.push_back(key<&S::rFilterOptions, &F::bEnableHiOver>(section, "EnableHiOver"));
        keys.push_back(key<&S::rFilterOptions, &F::bEnableHiUnder>(section, "EnableHiUnder"));
        keys.push_back(key<&S::rFilterOptions, &F::bEnableLoOver>(section, "EnableLoOver"));
        keys.push_back(key<&S::rFilterOptions, &F::bEnableLoUnder>(section, "EnableLoUnder"));
        keys.push_back(key<&S::rFilterOptions, &F::bEnableIntOver>(section, "EnableIntOver"));
        keys.push_back(key<&S::rFilterOptions, &F::bEnableIntUnder>(section, "EnableIntUnder"));
        keys.push_back(key<&S::rFilterOptions, &F::sTCStart>(section, "TCStart"));
        keys.push_back(key<&S::rFilterOptions, &F::sTCEnd>(section, "TCEnd"));
        keys.push_back(key<&S::rFilterOptions, &F::sPeakOver>(section, "PeakOver"));
        keys.push_back(key<&S::rFilterOptions, &F::sHiOver>(section, "HiOver"));
        keys.push_back(key<&S::rFilterOptions, &F::sLoOver>(section, "LoOver"));
        keys.push_back(key<&S::rFilterOptions, &F::sIntOver>(section, "IntOver"));
        keys.push_back(key<&S::rFilterOptions, &F::sPeakUnder>(section, "PeakUnder"));
        keys.push_back(key<&S::rFilterOptions, &F::sHiUnder>(section, "HiUnder"));
        keys.push_back(key<&S::rFilterOptions, &F::sLoUnder>(section, "LoUnder"));
        keys.push_back(key<&S::rFilterOptions, &F::sIntUnder>(section, "IntUnder"));
    }

    {
        using C = TChartOptions;
        const char *section = "ChartOptions";
        keys.push_back(key<&S::rChartOptions, &C::bLeftAxisAutoScale>(section, "LeftAxisAutoScale"));
        keys.push_back(key<&S::rChartOptions, &C::bRightAxisAutoScale>(section, "RightAxisAutoScale"));
        keys.push_back(key<&S::rChartOptions, &C::fLeftAxisMin>(section, "LeftAxisMin"));
        keys.push_back(key<&S::rChartOptions, &C::fLeftAxisMax>(section, "LeftAxisMax"));
        keys.push_back(key<&S::rChartOptions, &C::fRightAxisMin>(section, "RightAxisMin"));
        keys.push_back(key<&S::rChartOptions, &C::fRightAxisMax>(section, "RightAxisMax"));
        keys.push_back(key<&S::rChartOptions, &C::bPeakEnabled>(section, "PeakEnabled"));
        keys.push_back(key<&S::rChartOptions, &C::bIntEnabled>(section, "IntEnabled"));
        keys.push_back(key<&S::rChartOptions, &C::bSTMaxEnabled>(section, "STMaxEnabled"));
        keys.push_back(key<&S::rChartOptions, &C::bTargetBandEnabled>(section, "TargetBandEnabled"));
        keys.push_back(key<&S::rChartOptions, &C::bTruePeakLimitEnabled>(section, "TruePeakLimitEnabled"));
        // ReadIni sets a peak or integrated width outside 1 to 9 back to 1, so a stored 12 becomes
        // 1. STMaxLineWidth gets no such check.
        keys.push_back(key<&S::rChartOptions, &C::iPeakLineWidth>(section, "PeakLineWidth"));
        keys.push_back(key<&S::rChartOptions, &C::iIntLineWidth>(section, "IntLineWidth"));
        keys.push_back(key<&S::rChartOptions, &C::iSTMaxLineWidth>(section, "STMaxLineWidth"));
        // The chart colours are made with key, so they are stored as numbers. Unlike the PDF
        // colour texts, a chart colour cannot stop the read.
        keys.push_back(key<&S::rChartOptions, &C::clPeakColor>(section, "PeakColor"));
        keys.push_back(key<&S::rChartOptions, &C::clIntColor>(section, "IntColor"));
        keys.push_back(key<&S::rChartOptions, &C::clSTMaxColor>(section, "STMaxColor"));
        keys.push_back(key<&S::rChartOptions, &C::bCursor1Enable>(section, "Cursor1Enabled"));
        keys.push_back(key<&S::rChartOptions, &C::bCursor1Visible>(section, "Cursor1Visible"));
        keys.push_back(key<&S::rChartOptions, &C::fCursor1>(section, "Cursor1Level"));
        keys.push_back(key<&S::rChartOptions, &C::iCursor1LineWidth>(section, "Cursor1LineWidth"));
        keys.push_back(key<&S::rChartOptions, &C::clCursor1Color>(section, "Cursor1Color"));
        keys.push_back(key<&S::rChartOptions, &C::sCursor1Name>(section, "Cursor1Name"));
        keys.push_back(key<&S::rChartOptions, &C::bCursor2Enable>(section, "Cursor2Enabled"));
        keys.push_back(key<&S::rChartOptions, &C::bCursor2Visible>(section, "Cursor2Visible"));
        keys.push_back(key<&S::rChartOptions, &C::fCursor2>(section, "Cursor2Level"));
        keys.push_back(key<&S::rChartOptions, &C::iCursor2LineWidth>(section, "Cursor2LineWidth"));
        keys.push_back(key<&S::rChartOptions, &C::clCursor2Color>(section, "Cursor2Color"));
        keys.push_back(key<&S::rChartOptions, &C::sCursor2Name>(section, "Cursor2Name"));
    }

    {
        using T = TTimecodeControl;
        const char *section = "TCOptions";
        // After every key is read, ReadIni turns GlobalAutoStart off whenever EnableAdvancedTC is
        // false, so the order of these two keys makes no difference.
        keys.push_back(key<&S::TCCtrl, &T::OptionEnabled>(section, "EnableAdvancedTC"));
        keys.push_back(key<&S::TCCtrl, &T::Enabled>(section, "GlobalAutoStart"));
        keys.push_back(key<&S::TCCtrl, &T::EnabledStart>(section, "AutoStart"));
        keys.push_back(key<&S::TCCtrl, &T::EnabledStop>(section, "AutoStop"));
        keys.push_back(key<&S::TCCtrl, &T::TCStart>(section, "TCAutoStart"));
        keys.push_back(key<&S::TCCtrl, &T::TCStop>(section, "TCAutoStop"));
        keys.push_back(key<&S::TCCtrl, &T::SyncRTC>(section, "SyncRTC"));
    }

    // Four tables of eight keys each, thirty-two entries in all, each table in its own DBTBL_
    // section.
    appendTableColorKeys<&S::rTablePeakColorOptions>(keys, "DBTBL_Peak");
    appendTableColorKeys<&S::rTableSTMaxColorOptions>(keys, "DBTBL_STMAX");
    appendTableColorKeys<&S::rTableSTMinColorOptions>(keys, "DBTBL_STMIN");
    appendTableColorKeys<&S::rTableIntColorOptions>(keys, "DBTBL_INT");

    {
        using D = TDataOptions;
        const char *section = "Advanced";
        // The time source is a field of TSettings itself, stored in the same Advanced section as
        // the TDataOptions switches.
        keys.push_back(key<&S::iTimesource>(section, "TimeSource"));
        keys.push_back(key<&S::DataOptions, &D::bEnablePeakLevel>(section, "EnablePeakLevel"));
        keys.push_back(key<&S::DataOptions, &D::bEnablePeakLevelMin>(section, "EnablePeakLevelMin"));
        keys.push_back(key<&S::DataOptions, &D::bEnablePeakLevelMax>(section, "EnablePeakLevelMax"));
        keys.push_back(key<&S::DataOptions, &D::bEnablePeakChannel>(section, "EnablePeakChannel"));
        keys.push_back(key<&S::DataOptions, &D::bEnablePeakCount>(section, "EnablePeakCount"));
        keys.push_back(key<&S::DataOptions, &D::bEnableShortTerm>(section, "EnableShortTerm"));
        keys.push_back(key<&S::DataOptions, &D::bEnableShortTermMin>(section, "EnableShortTermMin"));
        keys.push_back(key<&S::DataOptions, &D::bEnableShortTermMax>(section, "EnableShortTermMax"));
        keys.push_back(key<&S::DataOptions, &D::bEnableIntegrating>(section, "EnableIntegrating"));
        keys.push_back(key<&S::DataOptions, &D::bEnableIntegratingMin>(section, "EnableIntegratingMin"));
        keys.push_back(key<&S::DataOptions, &D::bEnableIntegratingMax>(section, "EnableIntegratingMax"));
    }

    // Keys added later go last: a colour text that stops the reading leaves the older
    // keys read as they always were.
    {
        using O = TOrganisation;
        const char *section = "Organisation";
        keys.push_back(key<&S::rOrganisation, &O::sName>(section, "Name"));
        keys.push_back(key<&S::rOrganisation, &O::sAddress>(section, "Address"));
        keys.push_back(key<&S::rOrganisation, &O::sPhone>(section, "Phone"));
        keys.push_back(key<&S::rOrganisation, &O::sWeb>(section, "Web"));
        keys.push_back(key<&S::rOrganisation, &O::sMail>(section, "Mail"));
        keys.push_back(key<&S::rOrganisation, &O::sLogo>(section, "Logo"));
    }

    {
        const char *section = "LastFolders";
        // The last-folder keys are plain text placed at the end, so any colour text that fails
        // above leaves them at their values from before the read.
        keys.push_back(key<&S::sLastFolderDatabase>(section, "Database"));
        keys.push_back(key<&S::sLastFolderExport>(section, "Export"));
        keys.push_back(key<&S::sLastFolderImage>(section, "Image"));
    }

    return keys;
}

} // namespace

TSettingsValue TSettingsKey::defaultValue() const
{
    // Built once from a default-constructed TSettings on the first call, so each key's default is
    // its field's member initialiser: for example, GUILanguage falls back to 0 and AskSessionInfo
    // to true.
    static const TSettings defaults;
    return get(defaults);
}

std::span<const TSettingsKey> SettingsKeyTable()
{
    // The vector is built on the first call and never changed after, so the span and the entry
    // pointers FindSettingsKey returns stay valid for the rest of the program.
    static const std::vector<TSettingsKey> table = buildTable();
    return table;
}

const TSettingsKey *FindSettingsKey(const QString &section, const QString &key)
{
    // A linear scan that ignores case in both the section and the key and returns the first match,
    // so ("chartoptions", "PEAKCOLOR") finds the ChartOptions PeakColor entry.
    for (const TSettingsKey &entry : SettingsKeyTable()) {
        if (section.compare(QLatin1String(entry.sSection), Qt::CaseInsensitive) == 0
            && key.compare(QLatin1String(entry.sKey), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    // Returns nullptr for any pair not in the table, which includes keys SettingsFile handles
    // itself, such as the CurrentNetwork Password.
    return nullptr;
}

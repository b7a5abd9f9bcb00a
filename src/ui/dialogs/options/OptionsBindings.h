#pragma once

// The tables that tie the Options pages' controls to the settings they edit: the data
// fields of the check list and the table colour rules. Loading, enabling and applying
// all walk them, so a field or rule is named once here and nowhere else.

#include "settings/SettingsFile.h"
#include "ui/dialogs/options/OptionsPages.h"

#include <QtGlobal>

// One row of the data fields' check list and the switch it stands for.
struct TDataItem
{
    const char *text;
    bool TDataOptions::*flag;
};

// The check list of the data fields, in its order.
inline constexpr TDataItem kDataItems[] = {
    {QT_TRANSLATE_NOOP("TfrmOptions", "Peak Level."), &TDataOptions::bEnablePeakLevel},
    {QT_TRANSLATE_NOOP("TfrmOptions", "Peak Level Min."), &TDataOptions::bEnablePeakLevelMin},
    {QT_TRANSLATE_NOOP("TfrmOptions", "Peak Level Max."), &TDataOptions::bEnablePeakLevelMax},
    {QT_TRANSLATE_NOOP("TfrmOptions", "Peak Channel."), &TDataOptions::bEnablePeakChannel},
    {QT_TRANSLATE_NOOP("TfrmOptions", "Peak Count."), &TDataOptions::bEnablePeakCount},
    {QT_TRANSLATE_NOOP("TfrmOptions", "Shortterm."), &TDataOptions::bEnableShortTerm},
    {QT_TRANSLATE_NOOP("TfrmOptions", "Shortterm Min."), &TDataOptions::bEnableShortTermMin},
    {QT_TRANSLATE_NOOP("TfrmOptions", "Shortterm Max."), &TDataOptions::bEnableShortTermMax},
    {QT_TRANSLATE_NOOP("TfrmOptions", "Integrating."), &TDataOptions::bEnableIntegrating},
    {QT_TRANSLATE_NOOP("TfrmOptions", "Integrating Min."), &TDataOptions::bEnableIntegratingMin},
    {QT_TRANSLATE_NOOP("TfrmOptions", "Integrating Max."), &TDataOptions::bEnableIntegratingMax},
};

// A value and its minimum and maximum are shown one way or the other, never both:
// rows of the check list by group.
struct TDataGroup
{
    int iValue;
    int iMin;
    int iMax;
};
inline constexpr TDataGroup kDataGroups[] = {{0, 1, 2}, {5, 6, 7}, {8, 9, 10}};

// The table colour rules with the settings they edit and the messages of their levels.
struct TRuleBinding
{
    TColorRuleGroup TTableColorPage::*group;
    TTableColorOptions TSettings::*options;
    const char *name;
};

inline constexpr TRuleBinding kRules[] = {
    {&TTableColorPage::peak, &TSettings::rTablePeakColorOptions, QT_TRANSLATE_NOOP("TfrmOptions", "Table Peak Colour")},
    {&TTableColorPage::stMax, &TSettings::rTableSTMaxColorOptions,
     QT_TRANSLATE_NOOP("TfrmOptions", "Shortterm Maximum Colour")},
    {&TTableColorPage::stMin, &TSettings::rTableSTMinColorOptions,
     QT_TRANSLATE_NOOP("TfrmOptions", "Shortterm Minimum Colour")},
    {&TTableColorPage::integrating, &TSettings::rTableIntColorOptions,
     QT_TRANSLATE_NOOP("TfrmOptions", "Integrating Colour")},
};

#pragma once

// Reading the settings into the Options pages' controls, each in the form the operator
// edits it (levels with one decimal, cursor names in the interface language), with the
// enabling rules applied to the switches as loaded. Apart from the dialog so that it
// only ever reads the settings: the dialog writes them back on OK alone (OptionsApply).

struct TDataOptions;
struct TDataSelectPage;
struct TOptionsControls;
struct TSettings;

namespace OptionsLoad {

// Every control of every page, the loudness profiles' page too.
void load(const TOptionsControls &controls, const TSettings &settings);

// The data fields' check list as stored, without the exclusive choice of a click.
void loadDataTypes(const TDataSelectPage &page, const TDataOptions &options);

} // namespace OptionsLoad

#pragma once

// Which controls of the Options pages a switch makes usable: a colour rule's level and
// colour follow its check box, a chart series' width and colour its "Visible.", an
// axis' range its "Auto Range." (the other way round), a cursor's fields its
// "Enabled.", and the restore button its check box. The data fields' check list keeps
// a value and its minimum and maximum from being shown at once. Apart from the dialog
// because loading the settings has to apply the same rules as a click.

class QListWidget;
class QObject;
struct TColorRuleRow;
struct TOptionsControls;

namespace OptionsEnabling {

// Keeps every rule above in force from now on; the connections live as long as `context`.
void connectRules(QObject &context, const TOptionsControls &controls);

// Applies the rules to the switches as they are now: a box set to the state it already
// had gives no signal.
void followSwitches(const TOptionsControls &controls);

void enableRuleRow(const TColorRuleRow &row, bool bOn);

// After a click on row iRow: a value checked unchecks its minimum and maximum, and either
// of those unchecks the value. An unchecked row changes nothing.
void keepDataChoiceExclusive(QListWidget &list, int iRow);

} // namespace OptionsEnabling

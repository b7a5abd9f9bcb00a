/*
 * Keeps the Options controls' enabled state in step with their switches. connectRules ties each
 * switch's toggled signal to a helper for later clicks. followSwitches runs the same helpers once
 * for the states already set, since setting a box to its current state emits nothing. The lambdas
 * hold pointers into controls, which must therefore outlive context.
 */
#include "ui/dialogs/options/OptionsEnabling.h"

#include "ui/dialogs/options/OptionsBindings.h"
#include "ui/dialogs/options/OptionsPages.h"
#include "ui/widgets/ColorSwatch.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <initializer_list>

namespace {

void enableSeries(const TSeriesControls &series, bool bOn)
{
    // Besides being disabled, the swatch's colour is hidden. The check box itself stays enabled so
    // the series can be turned back on.
    for (QWidget *widget :
         std::initializer_list<QWidget *>{series.lblLineWidth, series.editLineWidth, series.lblColour, series.swatch})
        widget->setEnabled(bOn);
    series.swatch->setSwatchVisible(bOn);
}

void enableAxisRange(const TAxisControls &axis, bool bAutomatic)
{
    // Works the other way round: an automatic range disables the min and max fields.
    for (QWidget *widget : std::initializer_list<QWidget *>{axis.lblMin, axis.editMin, axis.lblMax, axis.editMax})
        widget->setEnabled(!bAutomatic);
}

void enableCursor(const TCursorControls &cursor, bool bOn)
{
    // chkEnabled is left out so the cursor can be enabled again.
    for (QWidget *widget : std::initializer_list<QWidget *>{cursor.chkVisible, cursor.lblName, cursor.editName,
                                                            cursor.lblLevel, cursor.editLevel, cursor.lblLineWidth,
                                                            cursor.editLineWidth, cursor.lblColour, cursor.swatch})
        widget->setEnabled(bOn);
    cursor.swatch->setSwatchVisible(bOn);
}

} // namespace

namespace OptionsEnabling {

void enableRuleRow(const TColorRuleRow &row, bool bOn)
{
    // edit and lblUnit are null on the default row.
    if (row.edit)
        row.edit->setEnabled(bOn);
    if (row.lblUnit)
        row.lblUnit->setEnabled(bOn);
    row.lblColour->setEnabled(bOn);
    row.swatch->setEnabled(bOn);
    row.swatch->setSwatchVisible(bOn);
}

void connectRules(QObject &context, const TOptionsControls &controls)
{
    const TDefaultPage &global = controls.global;
    // Has no context object; this connection lasts as long as both widgets do.
    QObject::connect(global.chkDefaultSettings, &QCheckBox::toggled, global.btnDefaultSettings, &QWidget::setEnabled);
    for (const TRuleBinding &binding : kRules) {
        const TColorRuleGroup &rule = controls.tableColor.*binding.group;
        for (const TColorRuleRow *row : {&rule.high, &rule.def, &rule.low})
            QObject::connect(row->chk, &QCheckBox::toggled, &context, [row](bool bOn) { enableRuleRow(*row, bOn); });
    }
    for (const TSeriesControls *series :
         {&controls.chartInt.integrating, &controls.chartInt.stMax, &controls.chartPeak.peak})
        QObject::connect(series->chkVisible, &QCheckBox::toggled, &context,
                         [series](bool bOn) { enableSeries(*series, bOn); });
    for (const TAxisControls *axis : {&controls.chartInt.axis, &controls.chartPeak.axis})
        QObject::connect(axis->chkAuto, &QCheckBox::toggled, &context,
                         [axis](bool bOn) { enableAxisRange(*axis, bOn); });
    for (const TCursorControls *cursor : {&controls.chartCursors.cursor1, &controls.chartCursors.cursor2})
        QObject::connect(cursor->chkEnabled, &QCheckBox::toggled, &context,
                         [cursor](bool bOn) { enableCursor(*cursor, bOn); });
}

// Covers series, axes and cursors only; rule rows and the restore button are not set here.
void followSwitches(const TOptionsControls &controls)
{
    for (const TSeriesControls *series :
         {&controls.chartInt.integrating, &controls.chartInt.stMax, &controls.chartPeak.peak})
        enableSeries(*series, series->chkVisible->isChecked());
    for (const TAxisControls *axis : {&controls.chartInt.axis, &controls.chartPeak.axis})
        enableAxisRange(*axis, axis->chkAuto->isChecked());
    for (const TCursorControls *cursor : {&controls.chartCursors.cursor1, &controls.chartCursors.cursor2})
        enableCursor(*cursor, cursor->chkEnabled->isChecked());
}

void keepDataChoiceExclusive(QListWidget &list, int iRow)
{
    // A negative iRow means no row. An unchecked row returns here, so the unchecks made below go
    // no further if they come back through this function.
    if (iRow < 0 || list.item(iRow)->checkState() != Qt::Checked)
        return;
    const auto uncheck = [&list](int row) { list.item(row)->setCheckState(Qt::Unchecked); };
    // With group {5, 6, 7}, checking row 5 unchecks rows 6 and 7, and checking row 7 unchecks only
    // row 5.
    for (const TDataGroup &group : kDataGroups) {
        if (iRow == group.iValue) {
            uncheck(group.iMin);
            uncheck(group.iMax);
        } else if (iRow == group.iMin || iRow == group.iMax) {
            uncheck(group.iValue);
        }
    }
}

} // namespace OptionsEnabling

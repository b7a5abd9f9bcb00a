/*
 * Copies a TSettings into the Options dialog's controls, one page at a time, without changing the
 * settings. OptionsLoad::load visits the PDF, organisation, CSV and global pages, then the charts
 * and table colours. It passes the switches just set to OptionsEnabling::followSwitches, then
 * fills the time source, data-field list, loudness profiles and language. The helpers each take
 * one page struct, or one group or row from it, together with the matching part of the settings.
 * Number edits get their text from NumberText and QString::number.
 */
#include "ui/dialogs/options/OptionsLoad.h"

#include "settings/ValueWords.h"
#include "text/NumberText.h"
#include "ui/dialogs/options/LoudnessProfilesPage.h"
#include "ui/dialogs/options/OptionsBindings.h"
#include "ui/dialogs/options/OptionsEnabling.h"
#include "ui/dialogs/options/OptionsPages.h"
#include "ui/widgets/ColorSwatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <iterator>

namespace {

// Fills one colour rule row from one level. The level edit is filled only when the row has one,
// since the check box and swatch are set unconditionally but the edit pointer is tested. The
// loaded bEnabled is then passed to OptionsEnabling::enableRuleRow, so the row's enabling matches
// the switch it was just given.
void loadRuleRow(const TColorRuleRow &row, const TTableColorLevel &level)
{
    row.chk->setChecked(level.bEnabled);
    row.swatch->setColor(level.clColor);
    if (row.edit)
        row.edit->setText(NumberText::fixedOne(level.fLevel));
    OptionsEnabling::enableRuleRow(row, level.bEnabled);
}

void loadSeries(const TSeriesControls &series, bool bVisible, int iLineWidth, TColor colour)
{
    series.chkVisible->setChecked(bVisible);
    series.editLineWidth->setText(QString::number(iLineWidth));
    series.swatch->setColor(colour);
}

void loadPdf(const TPdfPage &page, const TPDFOptions &pdf)
{
    page.editPDFHeadline->setText(pdf.sHeadline);
    page.editPDFHeadline1->setText(pdf.sHeadline1);
    page.editPDFLogoPath->setText(pdf.sUserImage);
    page.memoPDFUserInfo->setPlainText(pdf.slUserText.join(u'\n'));
    page.imgPDFOddColour->setColor(pdf.clOddLines);
    page.imgPDFEvenColor->setColor(pdf.clEvenLines);
    page.imgPDFFontColourNormal->setColor(pdf.FontNormal.Color);
    page.chkPDFChartSessionInfo->setChecked(pdf.bChartSessionInfo);
}

void loadOrganisation(const TOrganisationPage &page, const TOrganisation &organisation)
{
    page.editOrgName->setText(organisation.sName);
    page.editOrgAddress->setText(organisation.sAddress);
    page.editOrgPhone->setText(organisation.sPhone);
    page.editOrgWeb->setText(organisation.sWeb);
    page.editOrgMail->setText(organisation.sMail);
    page.editOrgLogo->setText(organisation.sLogo);
}

void loadCsv(const TCsvPage &page, const TCSVOptions &csv)
{
    page.editCSVSeparationChar->setText(csv.sCSVSeparationChar);
    page.editCSVDecimalSeparator->setText(csv.sCSVDecimalChar);
    page.chkCSVCR->setChecked(csv.bCSVCR);
    page.chkCSVLF->setChecked(csv.bCSVLF);
    page.chkCSVIncludeSessionInfo->setChecked(csv.bCSVSessionInfo);
}

// The left axis controls live on the integrating chart page and the right axis controls on the
// peak chart page. The auto-scale check and the min/max texts are set independently, so both
// limits are filled even when auto-scaling is on.
void loadAxes(const TOptionsControls &controls, const TChartOptions &chart)
{
    const TAxisControls &left = controls.chartInt.axis;
    const TAxisControls &right = controls.chartPeak.axis;
    left.chkAuto->setChecked(chart.bLeftAxisAutoScale);
    right.chkAuto->setChecked(chart.bRightAxisAutoScale);
    left.editMin->setText(NumberText::fixedOne(chart.fLeftAxisMin));
    left.editMax->setText(NumberText::fixedOne(chart.fLeftAxisMax));
    right.editMin->setText(NumberText::fixedOne(chart.fRightAxisMin));
    right.editMax->setText(NumberText::fixedOne(chart.fRightAxisMax));
}

void loadCursors(const TChartCursorsPage &page, const TChartOptions &chart, int iLNG)
{
    // Binds one cursor's controls to its own fields by reference, so that the loop below fills
    // both cursors with the same steps. The references are valid only while page and chart are.
    struct TCursorFields
    {
        const TCursorControls &controls;
        bool bEnable;
        bool bVisible;
        const QString &sName;
        double fLevel;
        int iWidth;
        TColor colour;
    };
    const TCursorFields cursors[] = {
        {page.cursor1, chart.bCursor1Enable, chart.bCursor1Visible, chart.sCursor1Name, chart.fCursor1,
         chart.iCursor1LineWidth, chart.clCursor1Color},
        {page.cursor2, chart.bCursor2Enable, chart.bCursor2Visible, chart.sCursor2Name, chart.fCursor2,
         chart.iCursor2LineWidth, chart.clCursor2Color},
    };
    for (const TCursorFields &cursor : cursors) {
        cursor.controls.chkEnabled->setChecked(cursor.bEnable);
        cursor.controls.chkVisible->setChecked(cursor.bVisible);
        // The stored name is passed through ValueWords::cursorName together with the language
        // index before it is shown.
        cursor.controls.editName->setText(ValueWords::cursorName(cursor.sName, iLNG));
        cursor.controls.editLevel->setText(NumberText::fixedOne(cursor.fLevel));
        cursor.controls.editLineWidth->setText(QString::number(cursor.iWidth));
        cursor.controls.swatch->setColor(cursor.colour);
    }
}

// The peak series goes to the peak chart page, while the integrating and short-term maximum series
// go to the integrating chart page.
void loadCharts(const TOptionsControls &controls, const TSettings &s)
{
    const TChartOptions &chart = s.rChartOptions;
    loadAxes(controls, chart);
    loadSeries(controls.chartPeak.peak, chart.bPeakEnabled, chart.iPeakLineWidth, chart.clPeakColor);
    loadSeries(controls.chartInt.integrating, chart.bIntEnabled, chart.iIntLineWidth, chart.clIntColor);
    loadSeries(controls.chartInt.stMax, chart.bSTMaxEnabled, chart.iSTMaxLineWidth, chart.clSTMaxColor);
    loadCursors(controls.chartCursors, chart, s.iLNG);
}

void loadTableColours(const TTableColorPage &page, const TSettings &s)
{
    // kRules pairs a member pointer to a rule group on the page with a member pointer to the
    // matching TTableColorOptions in the settings. The rows are then filled as high from rMax, def
    // from rDefault and low from rMin.
    for (const TRuleBinding &binding : kRules) {
        const TColorRuleGroup &rule = page.*binding.group;
        const TTableColorOptions &options = s.*binding.options;
        loadRuleRow(rule.high, options.rMax);
        loadRuleRow(rule.def, options.rDefault);
        loadRuleRow(rule.low, options.rMin);
    }
}

} // namespace

namespace OptionsLoad {

// Any nonzero iTimesource checks the local PC time radio and zero checks instrument time. Only one
// button is set, and because both share one group box, Qt's auto-exclusivity clears the other.
void load(const TOptionsControls &controls, const TSettings &s)
{
    loadPdf(controls.pdf, s.rPDFOptions);
    loadOrganisation(controls.organisation, s.rOrganisation);
    loadCsv(controls.csv, s.rCSVOptions);
    controls.global.chkAskForSessionInfo->setChecked(s.bAskForSessionInfo);
    controls.global.chkAllowSessionEdit->setChecked(s.bAllowSessionInfoEdit);
    loadCharts(controls, s);
    loadTableColours(controls.tableColor, s);
    // Runs after the session, chart and table switches are loaded, so the enabling is worked out
    // from the loaded values.
    OptionsEnabling::followSwitches(controls);

    (s.iTimesource != 0 ? controls.tc.rdoLocalPCTime : controls.tc.rdoInstrumentTime)->setChecked(true);
    controls.tc.chkEnableSyncRTC->setChecked(s.TCCtrl.SyncRTC);
    controls.tc.chkEnableAdvancedTC->setChecked(s.TCCtrl.OptionEnabled);

    loadDataTypes(controls.dataSelect, s.DataOptions);
    controls.profiles->load(s);
    // An index outside the combo's items leaves the current choice unchanged. For example, with
    // two items an iLNG of 2 or -1 is ignored.
    QComboBox *language = controls.global.cboLanguage;
    if (s.iLNG >= 0 && s.iLNG < language->count())
        language->setCurrentIndex(s.iLNG);
}

void loadDataTypes(const TDataSelectPage &page, const TDataOptions &options)
{
    // Blocks the list's signals while the check states change, so handlers connected to item
    // changes do not react to loading. The blocker releases them when it goes out of scope. Row i
    // is read as kDataItems[i], so the list must hold those items in the same order.
    const QSignalBlocker blocker(page.chkListDataTypes);
    for (int row = 0; row < int(std::size(kDataItems)); ++row)
        page.chkListDataTypes->item(row)->setCheckState(options.*kDataItems[row].flag ? Qt::Checked : Qt::Unchecked);
}

} // namespace OptionsLoad

/*
 * Copies the Options controls into a TSettings in this order: the two axis auto-scale flags, the
 * decimal levels through applyLevels, the series visibility flags, the five line widths through
 * applyLineWidths, and then everything that cannot be refused through applyTheRest. Both checking
 * stages write each value into the settings as soon as it is read. A refusal therefore returns
 * false with the earlier values already stored and the later ones untouched. The kRules and
 * kDataItems tables drive the colour rule and data field loops, so the controls must line up with
 * them.
 */
#include "ui/dialogs/options/OptionsApply.h"

#include "settings/ValueWords.h"
#include "ui/dialogs/DecimalEdit.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/dialogs/options/LoudnessProfilesPage.h"
#include "ui/dialogs/options/OptionsBindings.h"
#include "ui/dialogs/options/OptionsPages.h"
#include "ui/platform/DialogSeam.h"
#include "ui/platform/TranslatedTexts.h"
#include "ui/widgets/ColorSwatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <iterator>
#include <optional>

namespace {

// Line widths are one digit from 1 to 9.
std::optional<int> lineWidth(const QLineEdit &edit)
{
    bool bOk = false;
    const int iWidth = edit.text().toInt(&bOk);
    // Text that is not a whole number, empty text included, leaves bOk false. "0" parses but fails
    // the range, and "7" gives 7.
    if (!bOk || iWidth < 1 || iWidth > 9)
        return std::nullopt;
    return iWidth;
}

// Reads every level edit into its double in the settings, in the list's order, and stops at the
// first one DecimalEdit::Read refuses. s.iLNG is still the language from before this apply,
// because applyTheRest sets the new one later.
bool applyLevels(const TOptionsControls &controls, TSettings &s, QWidget &window, const TranslatedTexts &texts)
{
    TChartOptions &chart = s.rChartOptions;
    // Each entry pairs an edit, its already translated message and a pointer to the settings field
    // to write.
    struct TLevel
    {
        QLineEdit *edit;
        QString sError;
        double *fValue;
    };
    const TAxisControls &left = controls.chartInt.axis;
    const TAxisControls &right = controls.chartPeak.axis;
    const TChartCursorsPage &cursors = controls.chartCursors;
    QList<TLevel> levels{
        {left.editMin,
         QCoreApplication::translate("TfrmOptions", "Please enter a valid minimum value for the left axis."),
         &chart.fLeftAxisMin},
        {left.editMax,
         QCoreApplication::translate("TfrmOptions", "Please enter a valid maximum value for the left axis."),
         &chart.fLeftAxisMax},
        {right.editMin,
         QCoreApplication::translate("TfrmOptions", "Please enter a valid minimum value for the right axis."),
         &chart.fRightAxisMin},
        {right.editMax,
         QCoreApplication::translate("TfrmOptions", "Please enter a valid maximum value for the right axis."),
         &chart.fRightAxisMax},
        {cursors.cursor1.editLevel,
         QCoreApplication::translate("TfrmOptions", "Please enter a valid level for cursor 1."), &chart.fCursor1},
        {cursors.cursor2.editLevel,
         QCoreApplication::translate("TfrmOptions", "Please enter a valid level for cursor 2."), &chart.fCursor2},
    };
    // Each colour rule adds its high edit for rMax and its low edit for rMin; the default row has
    // no level. With the four rules this makes fourteen levels in all. The rule's name is
    // translated first and put into %1, so the English message reads "…maximum value for the
    // "Integrating Colour".".
    for (const TRuleBinding &binding : kRules) {
        const TColorRuleGroup &rule = controls.tableColor.*binding.group;
        TTableColorOptions &options = s.*binding.options;
        const QString sName = texts.text(binding.name);
        levels.append({rule.high.edit,
                       QCoreApplication::translate("TfrmOptions", "Please enter a valid maximum value for the \"%1\".")
                           .arg(sName),
                       &options.rMax.fLevel});
        levels.append({rule.low.edit,
                       QCoreApplication::translate("TfrmOptions", "Please enter a valid minimum value for the \"%1\".")
                           .arg(sName),
                       &options.rMin.fLevel});
    }
    // as_const keeps the loop from detaching the QList. A refusal leaves the levels before it
    // written: a bad right-axis minimum still leaves both left-axis values stored.
    for (const TLevel &level : std::as_const(levels)) {
        if (!DecimalEdit::Read(&window, *level.edit, level.sError, s.iLNG, *level.fValue))
            return false;
    }
    return true;
}

// Walks the five line widths in the same way and stops at the first refusal, but checks each one
// with lineWidth and shows the message itself.
bool applyLineWidths(const TOptionsControls &controls, TSettings &s, QWidget &window, const TranslatedTexts &texts)
{
    TChartOptions &chart = s.rChartOptions;
    struct TWidth
    {
        QLineEdit *edit;
        // Holds the untranslated source text; texts.text translates it only when a message is
        // shown.
        const char *error;
        // Refers straight to the settings field, so assigning through it writes TSettings.
        int &iValue;
    };
    // Whole sentences, so that a translation can word each its own way.
    const TWidth widths[] = {
        {controls.chartCursors.cursor1.editLineWidth,
         QT_TRANSLATE_NOOP("TfrmOptions", "Please enter a valid line width between 1 and 9 for Cursor 1."),
         chart.iCursor1LineWidth},
        {controls.chartCursors.cursor2.editLineWidth,
         QT_TRANSLATE_NOOP("TfrmOptions", "Please enter a valid line width between 1 and 9 for Cursor 2."),
         chart.iCursor2LineWidth},
        {controls.chartPeak.peak.editLineWidth,
         QT_TRANSLATE_NOOP("TfrmOptions", "Please enter a valid line width between 1 and 9 for the Peak Level graph."),
         chart.iPeakLineWidth},
        {controls.chartInt.integrating.editLineWidth,
         QT_TRANSLATE_NOOP("TfrmOptions", "Please enter a valid line width between 1 and 9 for the Integrating graph."),
         chart.iIntLineWidth},
        {controls.chartInt.stMax.editLineWidth,
         QT_TRANSLATE_NOOP("TfrmOptions", "Please enter a valid line width between 1 and 9 for the Shortterm graph."),
         chart.iSTMaxLineWidth},
    };
    for (const TWidth &width : widths) {
        const std::optional<int> iWidth = lineWidth(*width.edit);
        if (!iWidth) {
            // Over the window, as the window's own messages.
            ShowMessageDialog(&window, texts.text(width.error), DialogSeam::TMsgDlgType::Error, DialogSeam::mbOK,
                              s.iLNG);
            return false;
        }
        // Written at once: if the third width (Peak) is refused, the two cursor widths are already
        // stored.
        width.iValue = *iWidth;
    }
    return true;
}

// Takes only the enable flag and the colour; applyLevels took the row's level, if it has one.
void applyRuleRow(const TColorRuleRow &row, TTableColorLevel &level)
{
    level.bEnabled = row.chk->isChecked();
    level.clColor = row.swatch->color();
}

void applyChart(const TOptionsControls &controls, TChartOptions &chart)
{
    chart.clPeakColor = controls.chartPeak.peak.swatch->color();
    chart.clIntColor = controls.chartInt.integrating.swatch->color();
    chart.clSTMaxColor = controls.chartInt.stMax.swatch->color();
    const TCursorControls &cursor1 = controls.chartCursors.cursor1;
    const TCursorControls &cursor2 = controls.chartCursors.cursor2;
    chart.bCursor1Enable = cursor1.chkEnabled->isChecked();
    chart.bCursor1Visible = cursor1.chkVisible->isChecked();
    chart.clCursor1Color = cursor1.swatch->color();
    chart.sCursor1Name = ValueWords::storedCursorName(cursor1.editName->text());
    chart.bCursor2Enable = cursor2.chkEnabled->isChecked();
    chart.bCursor2Visible = cursor2.chkVisible->isChecked();
    chart.clCursor2Color = cursor2.swatch->color();
    chart.sCursor2Name = ValueWords::storedCursorName(cursor2.editName->text());
}

void applyPdf(const TPdfPage &page, const TFontRec &font, TPDFOptions &pdf)
{
    pdf.sHeadline = page.editPDFHeadline->text();
    pdf.sHeadline1 = page.editPDFHeadline1->text();
    pdf.sUserImage = page.editPDFLogoPath->text();
    // One list item per line of the memo; an empty memo is an empty list.
    const QString sUserText = page.memoPDFUserInfo->toPlainText();
    // QString::split on an empty string gives one empty item, hence the check. "a\nb" gives two
    // items, and a trailing newline adds an empty last item.
    pdf.slUserText = sUserText.isEmpty() ? QStringList() : sUserText.split(u'\n');
    pdf.clOddLines = page.imgPDFOddColour->color();
    pdf.clEvenLines = page.imgPDFEvenColor->color();
    pdf.FontNormal = font;
    pdf.bChartSessionInfo = page.chkPDFChartSessionInfo->isChecked();
}

void applyOrganisation(const TOrganisationPage &page, TOrganisation &organisation)
{
    // Organisation fields lose their leading and trailing spaces; the PDF and CSV texts are kept
    // as typed.
    organisation.sName = page.editOrgName->text().trimmed();
    organisation.sAddress = page.editOrgAddress->text().trimmed();
    organisation.sPhone = page.editOrgPhone->text().trimmed();
    organisation.sWeb = page.editOrgWeb->text().trimmed();
    organisation.sMail = page.editOrgMail->text().trimmed();
    organisation.sLogo = page.editOrgLogo->text().trimmed();
}

void applyCsv(const TCsvPage &page, TCSVOptions &csv)
{
    csv.sCSVSeparationChar = page.editCSVSeparationChar->text();
    csv.sCSVDecimalChar = page.editCSVDecimalSeparator->text();
    csv.bCSVCR = page.chkCSVCR->isChecked();
    csv.bCSVLF = page.chkCSVLF->isChecked();
    csv.bCSVSessionInfo = page.chkCSVIncludeSessionInfo->isChecked();
}

// Takes over everything that needs no checking, so it cannot refuse. It runs only after both
// checking stages have passed.
void applyTheRest(const TOptionsControls &controls, const TFontRec &font, TSettings &s)
{
    applyChart(controls, s.rChartOptions);
    applyPdf(controls.pdf, font, s.rPDFOptions);
    applyOrganisation(controls.organisation, s.rOrganisation);
    applyCsv(controls.csv, s.rCSVOptions);
    for (const TRuleBinding &binding : kRules) {
        const TColorRuleGroup &rule = controls.tableColor.*binding.group;
        TTableColorOptions &options = s.*binding.options;
        applyRuleRow(rule.high, options.rMax);
        applyRuleRow(rule.def, options.rDefault);
        applyRuleRow(rule.low, options.rMin);
    }

    const TDefaultPage &global = controls.global;
    // currentIndex is -1 when the combo has no selection; the language then stays as it was.
    if (global.cboLanguage->currentIndex() >= 0)
        s.iLNG = global.cboLanguage->currentIndex();
    s.bAskForSessionInfo = global.chkAskForSessionInfo->isChecked();
    s.bAllowSessionInfoEdit = global.chkAllowSessionEdit->isChecked();
    s.TCCtrl.OptionEnabled = controls.tc.chkEnableAdvancedTC->isChecked();
    s.TCCtrl.SyncRTC = controls.tc.chkEnableSyncRTC->isChecked();
    // 0 when the instrument-time radio button is checked, 1 otherwise.
    s.iTimesource = controls.tc.rdoInstrumentTime->isChecked() ? 0 : 1;
    // Row i of the check list sets kDataItems[i].flag, so the list must hold its items in
    // kDataItems's order.
    for (int row = 0; row < int(std::size(kDataItems)); ++row)
        s.DataOptions.*kDataItems[row].flag = controls.dataSelect.chkListDataTypes->item(row)->checkState()
                                              == Qt::Checked;
    controls.profiles->apply(s);
}

} // namespace

namespace OptionsApply {

// Each stage runs only when the one before it passed. Values set before a refusing stage stay set:
// a bad level leaves the two auto-scale flags written, but not the visibility flags.
bool apply(const TOptionsControls &controls, const TFontRec &font, TSettings &s, QWidget &window,
           const TranslatedTexts &texts)
{
    TChartOptions &chart = s.rChartOptions;
    chart.bLeftAxisAutoScale = controls.chartInt.axis.chkAuto->isChecked();
    chart.bRightAxisAutoScale = controls.chartPeak.axis.chkAuto->isChecked();
    if (!applyLevels(controls, s, window, texts))
        return false;
    chart.bPeakEnabled = controls.chartPeak.peak.chkVisible->isChecked();
    chart.bIntEnabled = controls.chartInt.integrating.chkVisible->isChecked();
    chart.bSTMaxEnabled = controls.chartInt.stMax.chkVisible->isChecked();
    if (!applyLineWidths(controls, s, window, texts))
        return false;
    applyTheRest(controls, font, s);
    return true;
}

} // namespace OptionsApply

#pragma once

// The Options dialog: every global setting of the main window on one page tree —
// language and session information, the colour rules of the data tables, the live
// and session chart settings, the PDF and CSV export options, the timecode options
// and the visible data fields.
//
// Made once by the main window and shown modally by Run(). Showing loads every
// control from the settings; OK checks and takes the entries over step by step (a
// bad entry stops there, with its message, and what was taken before stays taken),
// then lets the main window follow the new settings. Restoring the defaults deletes
// the settings file and reads it again. The dialog's own texts are English.

#include "core/OptionRecords.h"
#include "ui/dialogs/options/OptionsPages.h"

#include <QDialog>

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmMain;
struct TSettings;

class TfrmOptions : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmOptions(TfrmMain &main);

    // Shows the dialog; true when it closed with the settings changed.
    bool Run();

    // The default-settings group, its check box and button, which the main window
    // disables while it is connecting, connected or logging.
    QGroupBox *grpDefaultSettings() const { return m_default.grpDefaultSettings; }
    QCheckBox *chkDefaultSettings() const { return m_default.chkDefaultSettings; }
    QPushButton *btnDefaultSettings() const { return m_default.btnDefaultSettings; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void buildTree();
    void FormShow();
    void showPageOf(QTreeWidgetItem *node);
    void connectEnablingRules();
    void connectSwatches();

    void btnOKClick();
    bool applyLevels();
    bool applyLineWidths();
    void applyTheRest();
    void btnDefaultSettingsClick();
    void btnPDFLogoClick();
    void chooseSwatchColor(TColorSwatch *swatch);
    void choosePdfColor(TColorSwatch *swatch, TColor &colour);
    void chkListDataTypesClick(int iRow);
    void btnDefaultDataTypesClick();

    void showPdfFont();
    void loadDataTypes(const TDataOptions &options);

    TfrmMain &m_main;
    TSettings &m_settings;
    // The PDF colours and font under edit; OK takes them over.
    TPDFOptions rTempPDFOptions;

    QTreeWidget *treeOptions = nullptr;
    QStackedWidget *m_pages = nullptr;
    // What a group node shows: nothing.
    QWidget *m_emptyPage = nullptr;
    TDefaultPage m_default;
    TTableColorPage m_tableColor;
    TChartIntPage m_chartInt;
    TChartPeakPage m_chartPeak;
    TChartCursorsPage m_chartCursors;
    TPdfPage m_pdf;
    TCsvPage m_csv;
    TTimecodePage m_tc;
    QWidget *m_advanced = nullptr;
    TDataSelectPage m_dataSelect;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

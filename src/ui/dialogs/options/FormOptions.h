#pragma once

// The Options dialog: every global setting of the main window on one page tree —
// language and session information, the colour rules of the data tables, the live
// and session chart settings, the PDF and CSV export options with the station's
// letterhead, the timecode options,
// the loudness profiles with the station's default, and the visible data fields.
//
// Made once over the window and shown modally by Run(). Showing loads every control
// from the settings (OptionsLoad); OK checks and takes the entries over step by step
// (OptionsApply: a bad entry stops there, with its message, and what was taken before
// stays taken), then reports optionsApplied so the window follows the new settings.
// The dialog writes the settings it is given at those two moments only: on OK every
// field its pages show, and, as soon as a picture is chosen, the folder the choosers
// start in (sLastFolderImage); Cancel leaves the rest as it was. Saving them is the
// window's business, as is restoring the defaults: the dialog asks first and closes
// when it worked.
// The dialog's own texts are Qt translations (context "TfrmOptions") and follow the
// interface language; its buttons take the catalogue's words.

#include "settings/OptionRecords.h"
#include "ui/dialogs/options/OptionsPages.h"
#include "ui/platform/DialogSeam.h"
#include "ui/platform/TranslatedTexts.h"

#include <QDialog>

#include <functional>

class LoudnessProfilesPage;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct TSettings;

class TfrmOptions : public QDialog
{
    Q_OBJECT

public:
    // Goes back to the default settings; false, with nothing changed, when it could not.
    using RestoreDefaults = std::function<bool()>;

    TfrmOptions(QWidget &window, TSettings &settings, RestoreDefaults restoreDefaults);

    // Shows the dialog; true when it closed with the settings changed.
    bool Run();

    // The default settings cannot be restored while an instrument is connecting or
    // connected: the group follows the window's GUI states gsNotConnected,
    // gsConnecting and gsConnected and ignores the others.
    void applyState(int iState);

    // The default-settings group, its check box and button, for looking at them.
    const QGroupBox *grpDefaultSettings() const { return m_controls.global.grpDefaultSettings; }
    QCheckBox *chkDefaultSettings() const { return m_controls.global.chkDefaultSettings; }
    const QPushButton *btnDefaultSettings() const { return m_controls.global.btnDefaultSettings; }

signals:
    // OK took the entries over.
    void optionsApplied();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void makePages();
    void connectCommands();
    void fitToTexts();
    void buildTree();
    void FormShow();
    void showPageOf(QTreeWidgetItem *node);
    void connectSwatches();

    void btnOKClick();
    void btnDefaultSettingsClick();
    void btnPDFLogoClick();
    void btnOrgLogoClick();
    void showOrganisationLogo();
    void chooseSwatchColor(TColorSwatch *swatch);
    void choosePdfColor(TColorSwatch *swatch, TColor &colour);
    void btnDefaultDataTypesClick();

    void showPdfFont();
    int showMessage(const QString &sText, DialogSeam::TMsgDlgType kind, int buttons);

    QWidget &m_window;
    TSettings &m_settings;
    RestoreDefaults m_restoreDefaults;
    TranslatedTexts m_texts;
    // The PDF colours and font under edit; OK takes them over.
    TPDFOptions rTempPDFOptions;

    QTreeWidget *treeOptions = nullptr;
    QStackedWidget *m_pages = nullptr;
    TOptionsControls m_controls;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

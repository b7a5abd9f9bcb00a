#pragma once

// The page panels of the Options dialog, laid out with their controls. Every control
// carries the name the settings know it by; the dialog loads, enables and applies
// them. Their texts are bound to the dialog's TranslatedTexts and follow the
// interface language.

#include "ui/dialogs/options/OptionsControls.h"

#include <QString>

#include <utility>
#include <vector>

class LoudnessProfilesPage;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TColorSwatch;
class TranslatedTexts;

struct TDefaultPage
{
    QWidget *pnl = nullptr;
    QComboBox *cboLanguage = nullptr;
    QCheckBox *chkAskForSessionInfo = nullptr;
    QCheckBox *chkAllowSessionEdit = nullptr;
    QGroupBox *grpDefaultSettings = nullptr;
    QCheckBox *chkDefaultSettings = nullptr;
    QPushButton *btnDefaultSettings = nullptr;
};

struct TTableColorPage
{
    QWidget *pnl = nullptr;
    TColorRuleGroup peak;
    TColorRuleGroup stMax;
    TColorRuleGroup stMin;
    TColorRuleGroup integrating;
};

struct TChartIntPage
{
    QWidget *pnl = nullptr;
    TSeriesControls integrating;
    TSeriesControls stMax;
    TAxisControls axis;
};

struct TChartPeakPage
{
    QWidget *pnl = nullptr;
    TSeriesControls peak;
    TAxisControls axis;
};

struct TChartCursorsPage
{
    QWidget *pnl = nullptr;
    TCursorControls cursor1;
    TCursorControls cursor2;
};

struct TPdfPage
{
    QWidget *pnl = nullptr;
    QLineEdit *editPDFHeadline = nullptr;
    QLineEdit *editPDFHeadline1 = nullptr;
    QLineEdit *editPDFLogoPath = nullptr;
    QPushButton *btnPDFLogo = nullptr;
    QPlainTextEdit *memoPDFUserInfo = nullptr;
    // The normal report font, written in its own face and style.
    QLabel *lblPDFFontNormal = nullptr;
    TColorSwatch *imgPDFFontColourNormal = nullptr;
    TColorSwatch *imgPDFOddColour = nullptr;
    TColorSwatch *imgPDFEvenColor = nullptr;
    QCheckBox *chkPDFChartSessionInfo = nullptr;
};

// The station's letterhead on the PDF documents.
struct TOrganisationPage
{
    QWidget *pnl = nullptr;
    QLineEdit *editOrgName = nullptr;
    QLineEdit *editOrgAddress = nullptr;
    QLineEdit *editOrgPhone = nullptr;
    QLineEdit *editOrgWeb = nullptr;
    QLineEdit *editOrgMail = nullptr;
    QLineEdit *editOrgLogo = nullptr;
    QPushButton *btnOrgLogo = nullptr;
    // The logo as the documents draw it, or why it cannot be drawn.
    QLabel *imgOrgLogo = nullptr;
    QLabel *lblOrgLogoProblem = nullptr;
};

// A group node's page: its child pages, each a button with a line on what it holds.
struct TGroupPage
{
    QWidget *pnl = nullptr;
    std::vector<QPushButton *> pages;
};

struct TCsvPage
{
    QWidget *pnl = nullptr;
    QLineEdit *editCSVSeparationChar = nullptr;
    QLineEdit *editCSVDecimalSeparator = nullptr;
    QCheckBox *chkCSVCR = nullptr;
    QCheckBox *chkCSVLF = nullptr;
    QCheckBox *chkCSVIncludeSessionInfo = nullptr;
};

struct TTimecodePage
{
    QWidget *pnl = nullptr;
    QRadioButton *rdoInstrumentTime = nullptr;
    QRadioButton *rdoLocalPCTime = nullptr;
    QCheckBox *chkEnableSyncRTC = nullptr;
    QCheckBox *chkEnableAdvancedTC = nullptr;
};

struct TDataSelectPage
{
    QWidget *pnl = nullptr;
    QListWidget *chkListDataTypes = nullptr;
    QPushButton *btnDefaultDataTypes = nullptr;
};

// Every page of the dialog, as loading, enabling and applying the settings reach them.
struct TOptionsControls
{
    // The "Global Options." page.
    TDefaultPage global;
    // What the group nodes show: their child pages.
    TGroupPage tableGroup;
    TGroupPage chartGroup;
    TGroupPage exportGroup;
    TGroupPage advancedGroup;
    TTableColorPage tableColor;
    TChartIntPage chartInt;
    TChartPeakPage chartPeak;
    TChartCursorsPage chartCursors;
    TPdfPage pdf;
    TOrganisationPage organisation;
    TCsvPage csv;
    TTimecodePage tc;
    TDataSelectPage dataSelect;
    LoudnessProfilesPage *profiles = nullptr;
};

namespace OptionsPages {

TDefaultPage MakeDefaultPage(QWidget *parent, TranslatedTexts &texts);
TTableColorPage MakeTableColorPage(QWidget *parent, TranslatedTexts &texts);
TChartIntPage MakeChartIntPage(QWidget *parent, TranslatedTexts &texts);
TChartPeakPage MakeChartPeakPage(QWidget *parent, TranslatedTexts &texts);
TChartCursorsPage MakeChartCursorsPage(QWidget *parent, TranslatedTexts &texts);
TPdfPage MakePdfPage(QWidget *parent, TranslatedTexts &texts);
TOrganisationPage MakeOrganisationPage(QWidget *parent, TranslatedTexts &texts);
// The page of a group with the given children: pairs of a page's name and the line on
// what it holds (texts marked for lupdate under the context "TfrmOptions").
TGroupPage MakeGroupPage(QWidget *parent, TranslatedTexts &texts, const QString &sName, const char *title,
                         const std::vector<std::pair<const char *, const char *>> &children);
TCsvPage MakeCsvPage(QWidget *parent, TranslatedTexts &texts);
TTimecodePage MakeTimecodePage(QWidget *parent, TranslatedTexts &texts);
// The check list of the data fields, with the items given (texts marked for lupdate
// under the context "TfrmOptions").
TDataSelectPage MakeDataSelectPage(QWidget *parent, TranslatedTexts &texts, const std::vector<const char *> &items);

} // namespace OptionsPages

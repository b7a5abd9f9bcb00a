#include "ui/dialogs/options/FormOptions.h"

#include "export/LetterheadLogo.h"
#include "settings/MainGuiState.h"
#include "settings/SettingsFile.h"
#include "settings/ValueWords.h"
#include "text/NumberText.h"
#include "ui/dialogs/DecimalEdit.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/dialogs/options/LoudnessProfilesPage.h"
#include "ui/platform/DialogSeam.h"
#include "ui/widgets/ColorSwatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>
#include <optional>

using DialogSeam::TMsgDlgType;

namespace {

// The client area the dialog has at least.
constexpr int kClientWidth = 644;
constexpr int kClientHeight = 525;
constexpr int kTreeWidth = 170;
// The pages sit this far right of the tree.
constexpr int kPageGap = 4;

struct TDataItem
{
    const char *text;
    bool TDataOptions::*flag;
};

// The pages under a group node, with the line its group page shows for each.
const char *const kTableColourRules = QT_TRANSLATE_NOOP("TfrmOptions", "Table Colour Rules.");
const char *const kLoudnessGraph = QT_TRANSLATE_NOOP("TfrmOptions", "Loudness Graph.");
const char *const kPeakLevelGraph = QT_TRANSLATE_NOOP("TfrmOptions", "Peak Level Graph.");
const char *const kCursors = QT_TRANSLATE_NOOP("TfrmOptions", "Cursors.");
const char *const kPdfFiles = QT_TRANSLATE_NOOP("TfrmOptions", "PDF Files.");
const char *const kOrganisation = QT_TRANSLATE_NOOP("TfrmOptions", "Organisation.");
const char *const kCsvFiles = QT_TRANSLATE_NOOP("TfrmOptions", "CSV Files.");
const char *const kDataSelection = QT_TRANSLATE_NOOP("TfrmOptions", "Data Selection.");

const std::vector<std::pair<const char *, const char *>> kTableChildren = {
    {kTableColourRules,
     QT_TRANSLATE_NOOP("TfrmOptions", "The colours of the table's levels above, between and below their limits.")},
};
const std::vector<std::pair<const char *, const char *>> kChartChildren = {
    {kLoudnessGraph,
     QT_TRANSLATE_NOOP("TfrmOptions", "The loudness lines of the charts and the scale of the left axis.")},
    {kPeakLevelGraph, QT_TRANSLATE_NOOP("TfrmOptions", "The peak level line and the scale of the right axis.")},
    {kCursors, QT_TRANSLATE_NOOP("TfrmOptions", "Two level lines across the charts, with their names and colours.")},
};
const std::vector<std::pair<const char *, const char *>> kExportChildren = {
    {kPdfFiles,
     QT_TRANSLATE_NOOP("TfrmOptions", "Headlines, picture, user text, font and row colours of the PDF documents.")},
    {kOrganisation,
     QT_TRANSLATE_NOOP("TfrmOptions", "The letterhead of the PDF documents: name, address, phone, web and logo.")},
    {kCsvFiles, QT_TRANSLATE_NOOP("TfrmOptions", "Separator, decimal sign, line ends and session information.")},
};
const std::vector<std::pair<const char *, const char *>> kAdvancedChildren = {
    {kDataSelection, QT_TRANSLATE_NOOP("TfrmOptions", "Which level fields the tables, reports and files show.")},
};

// The folder of a picture named in a field; none (the last one chosen in) for an empty
// field, where QFileInfo would give the working folder.
QString folderOf(const QString &sFile)
{
    return sFile.trimmed().isEmpty() ? QString() : QFileInfo(sFile.trimmed()).absolutePath();
}

// The preview of the organisation's logo.
constexpr QSize kLogoPreview{200, 60};

// The check list of the data fields, in its order.
constexpr TDataItem kDataItems[] = {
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
constexpr TDataGroup kDataGroups[] = {{0, 1, 2}, {5, 6, 7}, {8, 9, 10}};

std::vector<const char *> dataItemTexts()
{
    std::vector<const char *> texts;
    for (const TDataItem &item : kDataItems)
        texts.push_back(item.text);
    return texts;
}

// The table colour rules with the settings they edit and the messages of their levels.
struct TRuleBinding
{
    TColorRuleGroup TTableColorPage::*group;
    TTableColorOptions TSettings::*options;
    const char *name;
};

constexpr TRuleBinding kRules[] = {
    {&TTableColorPage::peak, &TSettings::rTablePeakColorOptions, QT_TRANSLATE_NOOP("TfrmOptions", "Table Peak Colour")},
    {&TTableColorPage::stMax, &TSettings::rTableSTMaxColorOptions,
     QT_TRANSLATE_NOOP("TfrmOptions", "Shortterm Maximum Colour")},
    {&TTableColorPage::stMin, &TSettings::rTableSTMinColorOptions,
     QT_TRANSLATE_NOOP("TfrmOptions", "Shortterm Minimum Colour")},
    {&TTableColorPage::integrating, &TSettings::rTableIntColorOptions,
     QT_TRANSLATE_NOOP("TfrmOptions", "Integrating Colour")},
};

void enableRuleRow(const TColorRuleRow &row, bool bOn)
{
    if (row.edit)
        row.edit->setEnabled(bOn);
    if (row.lblUnit)
        row.lblUnit->setEnabled(bOn);
    row.lblColour->setEnabled(bOn);
    row.swatch->setEnabled(bOn);
    row.swatch->setSwatchVisible(bOn);
}

void enableSeries(const TSeriesControls &series, bool bOn)
{
    for (QWidget *widget :
         std::initializer_list<QWidget *>{series.lblLineWidth, series.editLineWidth, series.lblColour, series.swatch})
        widget->setEnabled(bOn);
    series.swatch->setSwatchVisible(bOn);
}

void enableAxisRange(const TAxisControls &axis, bool bAutomatic)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{axis.lblMin, axis.editMin, axis.lblMax, axis.editMax})
        widget->setEnabled(!bAutomatic);
}

void enableCursor(const TCursorControls &cursor, bool bOn)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{cursor.chkVisible, cursor.lblName, cursor.editName,
                                                            cursor.lblLevel, cursor.editLevel, cursor.lblLineWidth,
                                                            cursor.editLineWidth, cursor.lblColour, cursor.swatch})
        widget->setEnabled(bOn);
    cursor.swatch->setSwatchVisible(bOn);
}

void loadRuleRow(const TColorRuleRow &row, const TTableColorLevel &level)
{
    row.chk->setChecked(level.bEnabled);
    row.swatch->setColor(level.clColor);
    if (row.edit)
        row.edit->setText(NumberText::fixedOne(level.fLevel));
    enableRuleRow(row, level.bEnabled);
}

void applyRuleRow(const TColorRuleRow &row, TTableColorLevel &level)
{
    level.bEnabled = row.chk->isChecked();
    level.clColor = row.swatch->color();
}

void loadSeries(const TSeriesControls &series, bool bVisible, int iLineWidth, TColor colour)
{
    series.chkVisible->setChecked(bVisible);
    series.editLineWidth->setText(QString::number(iLineWidth));
    series.swatch->setColor(colour);
}

// Line widths are one digit from 1 to 9.
std::optional<int> lineWidth(const QLineEdit &edit)
{
    bool bOk = false;
    const int iWidth = edit.text().toInt(&bOk);
    if (!bOk || iWidth < 1 || iWidth > 9)
        return std::nullopt;
    return iWidth;
}

} // namespace

TfrmOptions::TfrmOptions(QWidget &window, TSettings &settings, RestoreDefaults restoreDefaults)
    : QDialog(&window)
    , m_window(window)
    , m_settings(settings)
    , m_restoreDefaults(std::move(restoreDefaults))
    , m_texts("TfrmOptions")
{
    FormCreate();
}

int TfrmOptions::showMessage(const QString &sText, TMsgDlgType kind, int buttons)
{
    // Over the window, as the window's own messages.
    return ShowMessageDialog(&m_window, sText, kind, buttons, m_settings.iLNG);
}

void TfrmOptions::applyState(int iState)
{
    TDefaultPage &page = m_default;
    switch (iState) {
    case gsNotConnected:
        page.grpDefaultSettings->setEnabled(true);
        page.chkDefaultSettings->setEnabled(true);
        // The button still waits for its check box.
        page.btnDefaultSettings->setEnabled(page.chkDefaultSettings->isChecked());
        break;
    case gsConnecting:
        page.grpDefaultSettings->setEnabled(false);
        page.chkDefaultSettings->setEnabled(false);
        page.btnDefaultSettings->setEnabled(false);
        break;
    case gsConnected:
        page.grpDefaultSettings->setEnabled(false);
        page.btnDefaultSettings->setEnabled(false);
        break;
    default:
        break;
    }
}

void TfrmOptions::FormCreate()
{
    setObjectName(QStringLiteral("frmOptions"));
    m_texts.bindTitle(this, QT_TRANSLATE_NOOP("TfrmOptions", "Global Options."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    treeOptions = new QTreeWidget(this);
    treeOptions->setObjectName(QStringLiteral("treeOptions"));
    treeOptions->setHeaderHidden(true);
    treeOptions->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_pages = new QStackedWidget(this);
    m_default = OptionsPages::MakeDefaultPage(m_pages, m_texts);
    m_tableGroup = OptionsPages::MakeGroupPage(m_pages, m_texts, QStringLiteral("pnlTableOptions"),
                                               QT_TRANSLATE_NOOP("TfrmOptions", "Table Options."), kTableChildren);
    m_chartGroup = OptionsPages::MakeGroupPage(m_pages, m_texts, QStringLiteral("pnlChartOptions"),
                                               QT_TRANSLATE_NOOP("TfrmOptions", "Chart Options."), kChartChildren);
    m_exportGroup = OptionsPages::MakeGroupPage(m_pages, m_texts, QStringLiteral("pnlExportOptions"),
                                                QT_TRANSLATE_NOOP("TfrmOptions", "Export Options."), kExportChildren);
    m_advancedGroup = OptionsPages::MakeGroupPage(m_pages, m_texts, QStringLiteral("pnlAdvanced"),
                                                  QT_TRANSLATE_NOOP("TfrmOptions", "Advanced Options."),
                                                  kAdvancedChildren);
    m_tableColor = OptionsPages::MakeTableColorPage(m_pages, m_texts);
    m_chartInt = OptionsPages::MakeChartIntPage(m_pages, m_texts);
    m_chartPeak = OptionsPages::MakeChartPeakPage(m_pages, m_texts);
    m_chartCursors = OptionsPages::MakeChartCursorsPage(m_pages, m_texts);
    m_pdf = OptionsPages::MakePdfPage(m_pages, m_texts);
    m_organisation = OptionsPages::MakeOrganisationPage(m_pages, m_texts);
    m_csv = OptionsPages::MakeCsvPage(m_pages, m_texts);
    m_tc = OptionsPages::MakeTimecodePage(m_pages, m_texts);
    m_dataSelect = OptionsPages::MakeDataSelectPage(m_pages, m_texts, dataItemTexts());
    m_profiles = new LoudnessProfilesPage(m_window, m_texts, m_pages);
    for (QWidget *page :
         {m_default.pnl, m_tableGroup.pnl, m_tableColor.pnl, m_chartGroup.pnl, m_chartInt.pnl, m_chartPeak.pnl,
          m_chartCursors.pnl, m_exportGroup.pnl, m_pdf.pnl, m_organisation.pnl, m_csv.pnl, m_tc.pnl,
          m_advancedGroup.pnl, m_dataSelect.pnl, static_cast<QWidget *>(m_profiles)})
        m_pages->addWidget(page);
    buildTree();

    const TDialogButtons buttons = MakeOkCancelButtons(this);
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;
    connect(btnOK, &QPushButton::clicked, this, &TfrmOptions::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *body = new QHBoxLayout;
    body->setSpacing(kPageGap);
    body->addWidget(treeOptions);
    body->addWidget(m_pages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons.row);

    connectEnablingRules();
    connectSwatches();
    connect(m_default.btnDefaultSettings, &QPushButton::clicked, this, &TfrmOptions::btnDefaultSettingsClick);
    connect(m_pdf.btnPDFLogo, &QPushButton::clicked, this, &TfrmOptions::btnPDFLogoClick);
    connect(m_organisation.btnOrgLogo, &QPushButton::clicked, this, &TfrmOptions::btnOrgLogoClick);
    connect(m_organisation.editOrgLogo, &QLineEdit::textChanged, this, &TfrmOptions::showOrganisationLogo);
    connect(m_dataSelect.chkListDataTypes, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { chkListDataTypesClick(m_dataSelect.chkListDataTypes->row(item)); });
    connect(m_dataSelect.btnDefaultDataTypes, &QPushButton::clicked, this, &TfrmOptions::btnDefaultDataTypesClick);

    fitToTexts();
}

void TfrmOptions::fitToTexts()
{
    // The page tree shows its longest node whole ("Farveregler for tabeller." is
    // longer than any English node).
    treeOptions->resizeColumnToContents(0);
    treeOptions->setFixedWidth(
        qMax(kTreeWidth, treeOptions->columnWidth(0) + 2 * treeOptions->frameWidth() + kPageGap));
    // Fixed, at least the classic size; a larger font or longer texts get the room
    // they need.
    const QSize hint = sizeHint();
    setFixedSize(qMax(kClientWidth, hint.width()), qMax(kClientHeight, hint.height()));
}

void TfrmOptions::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_texts.apply();
        fitToTexts();
    }
    QDialog::changeEvent(event);
}

void TfrmOptions::buildTree()
{
    struct TNode
    {
        const char *text;
        QWidget *page;
        bool bChild;
    };
    const TNode nodes[] = {
        {QT_TRANSLATE_NOOP("TfrmOptions", "Global Options."), m_default.pnl, false},
        {QT_TRANSLATE_NOOP("TfrmOptions", "Table Options."), m_tableGroup.pnl, false},
        {kTableColourRules, m_tableColor.pnl, true},
        {QT_TRANSLATE_NOOP("TfrmOptions", "Chart Options."), m_chartGroup.pnl, false},
        {kLoudnessGraph, m_chartInt.pnl, true},
        {kPeakLevelGraph, m_chartPeak.pnl, true},
        {kCursors, m_chartCursors.pnl, true},
        {QT_TRANSLATE_NOOP("TfrmOptions", "Export Options."), m_exportGroup.pnl, false},
        {kPdfFiles, m_pdf.pnl, true},
        {kOrganisation, m_organisation.pnl, true},
        {kCsvFiles, m_csv.pnl, true},
        {QT_TRANSLATE_NOOP("TfrmOptions", "Timecode Options."), m_tc.pnl, false},
        {QT_TRANSLATE_NOOP("TfrmOptions", "Loudness Profiles."), m_profiles, false},
        {QT_TRANSLATE_NOOP("TfrmOptions", "Advanced Options."), m_advancedGroup.pnl, false},
        {kDataSelection, m_dataSelect.pnl, true},
    };
    const TGroupPage *groups[] = {&m_tableGroup, &m_chartGroup, &m_exportGroup, &m_advancedGroup};
    QTreeWidgetItem *root = nullptr;
    for (const TNode &node : nodes) {
        auto *item = node.bChild ? new QTreeWidgetItem(root) : new QTreeWidgetItem(treeOptions);
        if (!node.bChild)
            root = item;
        m_texts.bind(node.text, [item](const QString &sText) { item->setText(0, sText); });
        item->setData(0, Qt::UserRole, m_pages->indexOf(node.page));
        // A group page's buttons lead to its children, in the tree's order.
        for (const TGroupPage *group : groups) {
            if (node.bChild && root->data(0, Qt::UserRole).toInt() == m_pages->indexOf(group->pnl))
                connect(group->pages.at(size_t(root->indexOfChild(item))), &QPushButton::clicked, this,
                        [this, item] { treeOptions->setCurrentItem(item); });
        }
    }
    treeOptions->expandAll();
    treeOptions->setCurrentItem(treeOptions->topLevelItem(0));
    m_pages->setCurrentWidget(m_default.pnl);
    // The keyboard moves through the tree as well as the mouse.
    connect(treeOptions, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { showPageOf(current); });
}

void TfrmOptions::showPageOf(QTreeWidgetItem *node)
{
    if (!node)
        return;
    bool bKnown = false;
    const int iPage = node->data(0, Qt::UserRole).toInt(&bKnown);
    m_pages->setCurrentIndex(bKnown ? iPage : m_pages->indexOf(m_default.pnl));
}

void TfrmOptions::connectEnablingRules()
{
    connect(m_default.chkDefaultSettings, &QCheckBox::toggled, m_default.btnDefaultSettings, &QWidget::setEnabled);
    for (const TRuleBinding &binding : kRules) {
        const TColorRuleGroup &rule = m_tableColor.*binding.group;
        for (const TColorRuleRow *row : {&rule.high, &rule.def, &rule.low})
            connect(row->chk, &QCheckBox::toggled, this, [row](bool bOn) { enableRuleRow(*row, bOn); });
    }
    for (const TSeriesControls *series : {&m_chartInt.integrating, &m_chartInt.stMax, &m_chartPeak.peak})
        connect(series->chkVisible, &QCheckBox::toggled, this, [series](bool bOn) { enableSeries(*series, bOn); });
    for (const TAxisControls *axis : {&m_chartInt.axis, &m_chartPeak.axis})
        connect(axis->chkAuto, &QCheckBox::toggled, this, [axis](bool bOn) { enableAxisRange(*axis, bOn); });
    for (const TCursorControls *cursor : {&m_chartCursors.cursor1, &m_chartCursors.cursor2})
        connect(cursor->chkEnabled, &QCheckBox::toggled, this, [cursor](bool bOn) { enableCursor(*cursor, bOn); });
}

void TfrmOptions::connectSwatches()
{
    QList<TColorSwatch *> swatches{m_chartInt.integrating.swatch, m_chartInt.stMax.swatch, m_chartPeak.peak.swatch,
                                   m_chartCursors.cursor1.swatch, m_chartCursors.cursor2.swatch};
    for (const TRuleBinding &binding : kRules) {
        const TColorRuleGroup &rule = m_tableColor.*binding.group;
        swatches << rule.high.swatch << rule.def.swatch << rule.low.swatch;
    }
    for (TColorSwatch *swatch : std::as_const(swatches))
        connect(swatch, &TColorSwatch::clicked, this, [this, swatch] { chooseSwatchColor(swatch); });

    connect(m_pdf.imgPDFOddColour, &TColorSwatch::clicked, this,
            [this] { choosePdfColor(m_pdf.imgPDFOddColour, rTempPDFOptions.clOddLines); });
    connect(m_pdf.imgPDFEvenColor, &TColorSwatch::clicked, this,
            [this] { choosePdfColor(m_pdf.imgPDFEvenColor, rTempPDFOptions.clEvenLines); });
    connect(m_pdf.imgPDFFontColourNormal, &TColorSwatch::clicked, this, [this] {
        choosePdfColor(m_pdf.imgPDFFontColourNormal, rTempPDFOptions.FontNormal.Color);
        showPdfFont();
    });
}

bool TfrmOptions::Run()
{
    return DialogSeam::execDialog(*this) == QDialog::Accepted;
}

void TfrmOptions::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfrmOptions::FormShow()
{
    const TSettings &s = m_settings;
    const TChartOptions &chart = s.rChartOptions;

    SetDialogButtonTexts(s.iLNG, btnOK, btnCancel);
    m_default.chkDefaultSettings->setChecked(false);
    m_default.btnDefaultSettings->setEnabled(false);

    rTempPDFOptions = s.rPDFOptions;
    m_pdf.editPDFHeadline->setText(rTempPDFOptions.sHeadline);
    m_pdf.editPDFHeadline1->setText(rTempPDFOptions.sHeadline1);
    m_pdf.editPDFLogoPath->setText(rTempPDFOptions.sUserImage);
    m_pdf.memoPDFUserInfo->setPlainText(rTempPDFOptions.slUserText.join(u'\n'));
    m_pdf.imgPDFOddColour->setColor(rTempPDFOptions.clOddLines);
    m_pdf.imgPDFEvenColor->setColor(rTempPDFOptions.clEvenLines);
    m_pdf.imgPDFFontColourNormal->setColor(rTempPDFOptions.FontNormal.Color);
    showPdfFont();
    m_pdf.chkPDFChartSessionInfo->setChecked(rTempPDFOptions.bChartSessionInfo);

    const TOrganisation &organisation = s.rOrganisation;
    m_organisation.editOrgName->setText(organisation.sName);
    m_organisation.editOrgAddress->setText(organisation.sAddress);
    m_organisation.editOrgPhone->setText(organisation.sPhone);
    m_organisation.editOrgWeb->setText(organisation.sWeb);
    m_organisation.editOrgMail->setText(organisation.sMail);
    m_organisation.editOrgLogo->setText(organisation.sLogo);
    // The same text gives no signal.
    showOrganisationLogo();

    m_csv.editCSVSeparationChar->setText(s.rCSVOptions.sCSVSeparationChar);
    m_csv.editCSVDecimalSeparator->setText(s.rCSVOptions.sCSVDecimalChar);
    m_csv.chkCSVCR->setChecked(s.rCSVOptions.bCSVCR);
    m_csv.chkCSVLF->setChecked(s.rCSVOptions.bCSVLF);
    m_csv.chkCSVIncludeSessionInfo->setChecked(s.rCSVOptions.bCSVSessionInfo);
    m_default.chkAskForSessionInfo->setChecked(s.bAskForSessionInfo);
    m_default.chkAllowSessionEdit->setChecked(s.bAllowSessionInfoEdit);
    m_chartInt.axis.chkAuto->setChecked(chart.bLeftAxisAutoScale);
    m_chartPeak.axis.chkAuto->setChecked(chart.bRightAxisAutoScale);
    m_chartInt.axis.editMin->setText(NumberText::fixedOne(chart.fLeftAxisMin));
    m_chartInt.axis.editMax->setText(NumberText::fixedOne(chart.fLeftAxisMax));
    m_chartPeak.axis.editMin->setText(NumberText::fixedOne(chart.fRightAxisMin));
    m_chartPeak.axis.editMax->setText(NumberText::fixedOne(chart.fRightAxisMax));
    loadSeries(m_chartPeak.peak, chart.bPeakEnabled, chart.iPeakLineWidth, chart.clPeakColor);
    loadSeries(m_chartInt.integrating, chart.bIntEnabled, chart.iIntLineWidth, chart.clIntColor);
    loadSeries(m_chartInt.stMax, chart.bSTMaxEnabled, chart.iSTMaxLineWidth, chart.clSTMaxColor);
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
        {m_chartCursors.cursor1, chart.bCursor1Enable, chart.bCursor1Visible, chart.sCursor1Name, chart.fCursor1,
         chart.iCursor1LineWidth, chart.clCursor1Color},
        {m_chartCursors.cursor2, chart.bCursor2Enable, chart.bCursor2Visible, chart.sCursor2Name, chart.fCursor2,
         chart.iCursor2LineWidth, chart.clCursor2Color},
    };
    for (const TCursorFields &cursor : cursors) {
        cursor.controls.chkEnabled->setChecked(cursor.bEnable);
        cursor.controls.chkVisible->setChecked(cursor.bVisible);
        cursor.controls.editName->setText(ValueWords::cursorName(cursor.sName, s.iLNG));
        cursor.controls.editLevel->setText(NumberText::fixedOne(cursor.fLevel));
        cursor.controls.editLineWidth->setText(QString::number(cursor.iWidth));
        cursor.controls.swatch->setColor(cursor.colour);
    }

    for (const TRuleBinding &binding : kRules) {
        const TColorRuleGroup &rule = m_tableColor.*binding.group;
        const TTableColorOptions &options = s.*binding.options;
        loadRuleRow(rule.high, options.rMax);
        loadRuleRow(rule.def, options.rDefault);
        loadRuleRow(rule.low, options.rMin);
    }

    // A box already in its state gave no signal above.
    for (const TSeriesControls *series : {&m_chartInt.integrating, &m_chartInt.stMax, &m_chartPeak.peak})
        enableSeries(*series, series->chkVisible->isChecked());
    for (const TAxisControls *axis : {&m_chartInt.axis, &m_chartPeak.axis})
        enableAxisRange(*axis, axis->chkAuto->isChecked());
    for (const TCursorControls *cursor : {&m_chartCursors.cursor1, &m_chartCursors.cursor2})
        enableCursor(*cursor, cursor->chkEnabled->isChecked());

    (s.iTimesource != 0 ? m_tc.rdoLocalPCTime : m_tc.rdoInstrumentTime)->setChecked(true);
    m_tc.chkEnableSyncRTC->setChecked(s.TCCtrl.SyncRTC);
    m_tc.chkEnableAdvancedTC->setChecked(s.TCCtrl.OptionEnabled);

    loadDataTypes(s.DataOptions);
    m_profiles->load(s);
    if (s.iLNG >= 0 && s.iLNG < m_default.cboLanguage->count())
        m_default.cboLanguage->setCurrentIndex(s.iLNG);
}

void TfrmOptions::showPdfFont()
{
    const TFontRec &font = rTempPDFOptions.FontNormal;
    QLabel *label = m_pdf.lblPDFFontNormal;
    label->setText(font.Name + QStringLiteral(" - ") + QString::number(font.Size) + QStringLiteral("px."));
    // The face and style of the report font at the dialog's own size, so it stays legible.
    QFont shown = font.Name.isEmpty() ? this->font() : QFont(font.Name);
    shown.setPointSizeF(this->font().pointSizeF());
    shown.setBold(font.Style.testFlag(fsBold));
    shown.setItalic(font.Style.testFlag(fsItalic));
    shown.setUnderline(font.Style.testFlag(fsUnderline));
    shown.setStrikeOut(font.Style.testFlag(fsStrikeOut));
    label->setFont(shown);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, m_pdf.imgPDFFontColourNormal->displayColor());
    label->setPalette(palette);
}

void TfrmOptions::loadDataTypes(const TDataOptions &options)
{
    // Loaded as stored, without the exclusive choice of a click.
    const QSignalBlocker blocker(m_dataSelect.chkListDataTypes);
    for (int row = 0; row < int(std::size(kDataItems)); ++row)
        m_dataSelect.chkListDataTypes->item(row)->setCheckState(options.*kDataItems[row].flag ? Qt::Checked
                                                                                              : Qt::Unchecked);
}

void TfrmOptions::chkListDataTypesClick(int iRow)
{
    QListWidget *list = m_dataSelect.chkListDataTypes;
    if (iRow < 0 || list->item(iRow)->checkState() != Qt::Checked)
        return;
    const auto uncheck = [list](int row) { list->item(row)->setCheckState(Qt::Unchecked); };
    for (const TDataGroup &group : kDataGroups) {
        if (iRow == group.iValue) {
            uncheck(group.iMin);
            uncheck(group.iMax);
        } else if (iRow == group.iMin || iRow == group.iMax) {
            uncheck(group.iValue);
        }
    }
}

void TfrmOptions::btnDefaultDataTypesClick()
{
    loadDataTypes(TDataOptions());
}

void TfrmOptions::chooseSwatchColor(TColorSwatch *swatch)
{
    const QColor chosen = DialogSeam::chooseColor(this, swatch->displayColor(), QString());
    if (chosen.isValid())
        swatch->setColor(TColor::fromRgb(quint8(chosen.red()), quint8(chosen.green()), quint8(chosen.blue())));
}

void TfrmOptions::choosePdfColor(TColorSwatch *swatch, TColor &colour)
{
    const QColor chosen = DialogSeam::chooseColor(this, swatch->displayColor(), QString());
    if (!chosen.isValid())
        return;
    colour = TColor::fromRgb(quint8(chosen.red()), quint8(chosen.green()), quint8(chosen.blue()));
    swatch->setColor(colour);
}

void TfrmOptions::btnPDFLogoClick()
{
    DialogSeam::TFileRequest request;
    request.sCaption = tr("Open");
    request.sDirectory = folderOf(m_pdf.editPDFLogoPath->text());
    request.sFilter = tr("Bitmaps (*.bmp);;All files (*.*)");
    request.pLastFolder = &m_settings.sLastFolderImage;
    const QString sFile = DialogSeam::chooseFile(this, request);
    if (!sFile.isEmpty())
        m_pdf.editPDFLogoPath->setText(sFile);
}

void TfrmOptions::btnOrgLogoClick()
{
    DialogSeam::TFileRequest request;
    request.sCaption = tr("Open");
    request.sDirectory = folderOf(m_organisation.editOrgLogo->text());
    request.sFilter = tr("Logos (*.png *.svg);;All files (*.*)");
    request.pLastFolder = &m_settings.sLastFolderImage;
    const QString sFile = DialogSeam::chooseFile(this, request);
    if (!sFile.isEmpty())
        m_organisation.editOrgLogo->setText(sFile);
}

void TfrmOptions::showOrganisationLogo()
{
    const LetterheadLogo logo = LetterheadLogo::Load(m_organisation.editOrgLogo->text().trimmed());
    QPixmap picture(kLogoPreview * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        logo.draw(painter, QRectF(QPointF(0, 0), QSizeF(kLogoPreview)));
    }
    m_organisation.imgOrgLogo->setPixmap(picture);
    m_organisation.imgOrgLogo->setVisible(!logo.isEmpty());
    // A file that cannot be read is left out of the documents: said here before they are written.
    m_organisation.lblOrgLogoProblem->setText(
        logo.isEmpty() ? tr("This file cannot be read as a PNG or SVG logo; the documents are printed without a logo.")
                       : QString());
    m_organisation.lblOrgLogoProblem->setVisible(logo.isEmpty());
}

void TfrmOptions::btnOKClick()
{
    m_settings.rChartOptions.bLeftAxisAutoScale = m_chartInt.axis.chkAuto->isChecked();
    m_settings.rChartOptions.bRightAxisAutoScale = m_chartPeak.axis.chkAuto->isChecked();
    if (!applyLevels())
        return;
    TChartOptions &chart = m_settings.rChartOptions;
    chart.bPeakEnabled = m_chartPeak.peak.chkVisible->isChecked();
    chart.bIntEnabled = m_chartInt.integrating.chkVisible->isChecked();
    chart.bSTMaxEnabled = m_chartInt.stMax.chkVisible->isChecked();
    if (!applyLineWidths())
        return;
    applyTheRest();
    emit optionsApplied();
    accept();
}

bool TfrmOptions::applyLevels()
{
    TChartOptions &chart = m_settings.rChartOptions;
    struct TLevel
    {
        QLineEdit *edit;
        QString sError;
        double *fValue;
    };
    QList<TLevel> levels{
        {m_chartInt.axis.editMin, tr("Please enter a valid minimum value for the left axis."), &chart.fLeftAxisMin},
        {m_chartInt.axis.editMax, tr("Please enter a valid maximum value for the left axis."), &chart.fLeftAxisMax},
        {m_chartPeak.axis.editMin, tr("Please enter a valid minimum value for the right axis."), &chart.fRightAxisMin},
        {m_chartPeak.axis.editMax, tr("Please enter a valid maximum value for the right axis."), &chart.fRightAxisMax},
        {m_chartCursors.cursor1.editLevel, tr("Please enter a valid level for cursor 1."), &chart.fCursor1},
        {m_chartCursors.cursor2.editLevel, tr("Please enter a valid level for cursor 2."), &chart.fCursor2},
    };
    for (const TRuleBinding &binding : kRules) {
        const TColorRuleGroup &rule = m_tableColor.*binding.group;
        TTableColorOptions &options = m_settings.*binding.options;
        const QString sName = m_texts.text(binding.name);
        levels.append({rule.high.edit, tr("Please enter a valid maximum value for the \"%1\".").arg(sName),
                       &options.rMax.fLevel});
        levels.append(
            {rule.low.edit, tr("Please enter a valid minimum value for the \"%1\".").arg(sName), &options.rMin.fLevel});
    }
    for (const TLevel &level : std::as_const(levels)) {
        if (!DecimalEdit::Read(&m_window, *level.edit, level.sError, m_settings.iLNG, *level.fValue))
            return false;
    }
    return true;
}

bool TfrmOptions::applyLineWidths()
{
    TChartOptions &chart = m_settings.rChartOptions;
    struct TWidth
    {
        QLineEdit *edit;
        const char *error;
        int &iValue;
    };
    // Whole sentences, so that a translation can word each its own way.
    const TWidth widths[] = {
        {m_chartCursors.cursor1.editLineWidth,
         QT_TRANSLATE_NOOP("TfrmOptions", "Please enter a valid line width between 1 and 9 for Cursor 1."),
         chart.iCursor1LineWidth},
        {m_chartCursors.cursor2.editLineWidth,
         QT_TRANSLATE_NOOP("TfrmOptions", "Please enter a valid line width between 1 and 9 for Cursor 2."),
         chart.iCursor2LineWidth},
        {m_chartPeak.peak.editLineWidth,
         QT_TRANSLATE_NOOP("TfrmOptions", "Please enter a valid line width between 1 and 9 for the Peak Level graph."),
         chart.iPeakLineWidth},
        {m_chartInt.integrating.editLineWidth,
         QT_TRANSLATE_NOOP("TfrmOptions", "Please enter a valid line width between 1 and 9 for the Integrating graph."),
         chart.iIntLineWidth},
        {m_chartInt.stMax.editLineWidth,
         QT_TRANSLATE_NOOP("TfrmOptions", "Please enter a valid line width between 1 and 9 for the Shortterm graph."),
         chart.iSTMaxLineWidth},
    };
    for (const TWidth &width : widths) {
        const std::optional<int> iWidth = lineWidth(*width.edit);
        if (!iWidth) {
            showMessage(m_texts.text(width.error), TMsgDlgType::Error, DialogSeam::mbOK);
            return false;
        }
        width.iValue = *iWidth;
    }
    return true;
}

void TfrmOptions::applyTheRest()
{
    TSettings &s = m_settings;
    TChartOptions &chart = s.rChartOptions;
    chart.clPeakColor = m_chartPeak.peak.swatch->color();
    chart.clIntColor = m_chartInt.integrating.swatch->color();
    chart.clSTMaxColor = m_chartInt.stMax.swatch->color();
    const TCursorControls &cursor1 = m_chartCursors.cursor1;
    const TCursorControls &cursor2 = m_chartCursors.cursor2;
    chart.bCursor1Enable = cursor1.chkEnabled->isChecked();
    chart.bCursor1Visible = cursor1.chkVisible->isChecked();
    chart.clCursor1Color = cursor1.swatch->color();
    chart.sCursor1Name = ValueWords::storedCursorName(cursor1.editName->text());
    chart.bCursor2Enable = cursor2.chkEnabled->isChecked();
    chart.bCursor2Visible = cursor2.chkVisible->isChecked();
    chart.clCursor2Color = cursor2.swatch->color();
    chart.sCursor2Name = ValueWords::storedCursorName(cursor2.editName->text());

    TPDFOptions &pdf = s.rPDFOptions;
    pdf.sHeadline = m_pdf.editPDFHeadline->text();
    pdf.sHeadline1 = m_pdf.editPDFHeadline1->text();
    pdf.sUserImage = m_pdf.editPDFLogoPath->text();
    // One list item per line of the memo; an empty memo is an empty list.
    const QString sUserText = m_pdf.memoPDFUserInfo->toPlainText();
    pdf.slUserText = sUserText.isEmpty() ? QStringList() : sUserText.split(u'\n');
    pdf.clOddLines = m_pdf.imgPDFOddColour->color();
    pdf.clEvenLines = m_pdf.imgPDFEvenColor->color();
    pdf.FontNormal = rTempPDFOptions.FontNormal;
    pdf.bChartSessionInfo = m_pdf.chkPDFChartSessionInfo->isChecked();

    TOrganisation &organisation = s.rOrganisation;
    organisation.sName = m_organisation.editOrgName->text().trimmed();
    organisation.sAddress = m_organisation.editOrgAddress->text().trimmed();
    organisation.sPhone = m_organisation.editOrgPhone->text().trimmed();
    organisation.sWeb = m_organisation.editOrgWeb->text().trimmed();
    organisation.sMail = m_organisation.editOrgMail->text().trimmed();
    organisation.sLogo = m_organisation.editOrgLogo->text().trimmed();

    TCSVOptions &csv = s.rCSVOptions;
    csv.sCSVSeparationChar = m_csv.editCSVSeparationChar->text();
    csv.sCSVDecimalChar = m_csv.editCSVDecimalSeparator->text();
    csv.bCSVCR = m_csv.chkCSVCR->isChecked();
    csv.bCSVLF = m_csv.chkCSVLF->isChecked();
    csv.bCSVSessionInfo = m_csv.chkCSVIncludeSessionInfo->isChecked();

    for (const TRuleBinding &binding : kRules) {
        const TColorRuleGroup &rule = m_tableColor.*binding.group;
        TTableColorOptions &options = s.*binding.options;
        applyRuleRow(rule.high, options.rMax);
        applyRuleRow(rule.def, options.rDefault);
        applyRuleRow(rule.low, options.rMin);
    }

    if (m_default.cboLanguage->currentIndex() >= 0)
        s.iLNG = m_default.cboLanguage->currentIndex();
    s.bAskForSessionInfo = m_default.chkAskForSessionInfo->isChecked();
    s.bAllowSessionInfoEdit = m_default.chkAllowSessionEdit->isChecked();
    s.TCCtrl.OptionEnabled = m_tc.chkEnableAdvancedTC->isChecked();
    s.TCCtrl.SyncRTC = m_tc.chkEnableSyncRTC->isChecked();
    s.iTimesource = m_tc.rdoInstrumentTime->isChecked() ? 0 : 1;
    for (int row = 0; row < int(std::size(kDataItems)); ++row)
        s.DataOptions.*kDataItems[row].flag = m_dataSelect.chkListDataTypes->item(row)->checkState() == Qt::Checked;
    m_profiles->apply(s);
}

void TfrmOptions::btnDefaultSettingsClick()
{
    if (showMessage(tr("Are you sure you wish to restore all settings to default?"), TMsgDlgType::Confirmation,
                    DialogSeam::mbYes | DialogSeam::mbNo)
        != DialogSeam::mbYes)
        return;
    // A file that cannot be deleted leaves everything as it was, and the dialog open.
    if (m_restoreDefaults())
        accept();
}

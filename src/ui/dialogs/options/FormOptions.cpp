/*
 * Runs the global options dialog. A page tree on the left switches a stacked widget of pages made
 * by OptionsPages, plus a loudness profiles page. Construction builds the pages, then the tree
 * that maps each node to its page index, then the buttons, layout and connections, and finally
 * fixes the size to fit the texts. Every showing reloads all controls from the settings and copies
 * the PDF options into rTempPDFOptions, which the PDF colour swatches edit. OK hands the controls
 * to OptionsApply and closes only when that succeeds, then emits optionsApplied. A language change
 * re-applies the bound texts and refits the size.
 */
#include "ui/dialogs/options/FormOptions.h"

#include "export/LetterheadLogo.h"
#include "settings/MainGuiState.h"
#include "settings/SettingsFile.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/dialogs/options/LoudnessProfilesPage.h"
#include "ui/dialogs/options/OptionsApply.h"
#include "ui/dialogs/options/OptionsBindings.h"
#include "ui/dialogs/options/OptionsEnabling.h"
#include "ui/dialogs/options/OptionsLoad.h"
#include "ui/platform/DialogSeam.h"
#include "ui/widgets/ColorSwatch.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using DialogSeam::TMsgDlgType;

namespace {

// The client area the dialog has at least.
constexpr int kClientWidth = 644;
constexpr int kClientHeight = 525;
// The tree is at least this wide; fitToTexts widens it when a node text needs more room.
constexpr int kTreeWidth = 170;
// The pages sit this far right of the tree.
constexpr int kPageGap = 4;

// The pages under a group node, with the line its group page shows for each.
const char *const kTableColourRules = QT_TRANSLATE_NOOP("TfrmOptions", "Table Colour Rules.");
// Each of these names appears both in a group list below and in buildTree's nodes, so a group
// page's line and its tree node share one translated text.
const char *const kLoudnessGraph = QT_TRANSLATE_NOOP("TfrmOptions", "Loudness Graph.");
const char *const kPeakLevelGraph = QT_TRANSLATE_NOOP("TfrmOptions", "Peak Level Graph.");
const char *const kCursors = QT_TRANSLATE_NOOP("TfrmOptions", "Cursors.");
const char *const kPdfFiles = QT_TRANSLATE_NOOP("TfrmOptions", "PDF Files.");
const char *const kOrganisation = QT_TRANSLATE_NOOP("TfrmOptions", "Organisation.");
const char *const kCsvFiles = QT_TRANSLATE_NOOP("TfrmOptions", "CSV Files.");
const char *const kDataSelection = QT_TRANSLATE_NOOP("TfrmOptions", "Data Selection.");

// The order of each list must match the order of that group's child nodes in buildTree, because
// buildTree connects button i of a group page to the group's i-th child.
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
    // A relative name resolves against the working folder, so "logos/a.bmp" yields an absolute
    // folder ending in "logos".
    return sFile.trimmed().isEmpty() ? QString() : QFileInfo(sFile.trimmed()).absolutePath();
}

// The preview of the organisation's logo.
constexpr QSize kLogoPreview{200, 60};

// Only each item's text is passed on, in kDataItems order.
std::vector<const char *> dataItemTexts()
{
    std::vector<const char *> texts;
    for (const TDataItem &item : kDataItems)
        texts.push_back(item.text);
    return texts;
}

} // namespace

// All building happens here, so the dialog is complete before its first showing. m_restoreDefaults
// is kept for the restore button.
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

// gsConnected disables the group and button but leaves the check box as it was, unlike
// gsConnecting. Any other state changes nothing.
void TfrmOptions::applyState(int iState)
{
    TDefaultPage &page = m_controls.global;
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

// The pages must exist before buildTree, which stores each page's index. connectCommands needs
// every control. fitToTexts runs last so sizeHint includes the buttons and layout.
void TfrmOptions::FormCreate()
{
    setObjectName(QStringLiteral("frmOptions"));
    m_texts.bindTitle(this, QT_TRANSLATE_NOOP("TfrmOptions", "Global Options."));
    // Removes the title bar's context help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    treeOptions = new QTreeWidget(this);
    treeOptions->setObjectName(QStringLiteral("treeOptions"));
    treeOptions->setHeaderHidden(true);
    treeOptions->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_pages = new QStackedWidget(this);
    makePages();
    buildTree();

    const TDialogButtons buttons = MakeOkCancelButtons(this);
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;
    connect(btnOK, &QPushButton::clicked, this, &TfrmOptions::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *body = new QHBoxLayout;
    body->setSpacing(kPageGap);
    body->addWidget(treeOptions);
    // Stretch 1 gives the page area all extra width, while the tree keeps the fixed width
    // fitToTexts sets.
    body->addWidget(m_pages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons.row);

    connectCommands();
    fitToTexts();
}

// The global page is added first, so it is index 0 and the page the stack shows before buildTree
// selects one.
void TfrmOptions::makePages()
{
    TOptionsControls &c = m_controls;
    c.global = OptionsPages::MakeDefaultPage(m_pages, m_texts);
    c.tableGroup = OptionsPages::MakeGroupPage(m_pages, m_texts, QStringLiteral("pnlTableOptions"),
                                               QT_TRANSLATE_NOOP("TfrmOptions", "Table Options."), kTableChildren);
    c.chartGroup = OptionsPages::MakeGroupPage(m_pages, m_texts, QStringLiteral("pnlChartOptions"),
                                               QT_TRANSLATE_NOOP("TfrmOptions", "Chart Options."), kChartChildren);
    c.exportGroup = OptionsPages::MakeGroupPage(m_pages, m_texts, QStringLiteral("pnlExportOptions"),
                                                QT_TRANSLATE_NOOP("TfrmOptions", "Export Options."), kExportChildren);
    c.advancedGroup = OptionsPages::MakeGroupPage(m_pages, m_texts, QStringLiteral("pnlAdvanced"),
                                                  QT_TRANSLATE_NOOP("TfrmOptions", "Advanced Options."),
                                                  kAdvancedChildren);
    c.tableColor = OptionsPages::MakeTableColorPage(m_pages, m_texts);
    c.chartInt = OptionsPages::MakeChartIntPage(m_pages, m_texts);
    c.chartPeak = OptionsPages::MakeChartPeakPage(m_pages, m_texts);
    c.chartCursors = OptionsPages::MakeChartCursorsPage(m_pages, m_texts);
    c.pdf = OptionsPages::MakePdfPage(m_pages, m_texts);
    c.organisation = OptionsPages::MakeOrganisationPage(m_pages, m_texts);
    c.csv = OptionsPages::MakeCsvPage(m_pages, m_texts);
    c.tc = OptionsPages::MakeTimecodePage(m_pages, m_texts);
    c.dataSelect = OptionsPages::MakeDataSelectPage(m_pages, m_texts, dataItemTexts());
    // The profiles page is its own widget class rather than a struct with a pnl, hence the cast in
    // the list below.
    c.profiles = new LoudnessProfilesPage(m_window, m_texts, m_pages);
    for (QWidget *page :
         {c.global.pnl, c.tableGroup.pnl, c.tableColor.pnl, c.chartGroup.pnl, c.chartInt.pnl, c.chartPeak.pnl,
          c.chartCursors.pnl, c.exportGroup.pnl, c.pdf.pnl, c.organisation.pnl, c.csv.pnl, c.tc.pnl,
          c.advancedGroup.pnl, c.dataSelect.pnl, static_cast<QWidget *>(c.profiles)})
        m_pages->addWidget(page);
}

void TfrmOptions::connectCommands()
{
    // OptionsEnabling connects the rules that enable and disable controls from one another's
    // state.
    OptionsEnabling::connectRules(*this, m_controls);
    connectSwatches();
    connect(m_controls.global.btnDefaultSettings, &QPushButton::clicked, this, &TfrmOptions::btnDefaultSettingsClick);
    connect(m_controls.pdf.btnPDFLogo, &QPushButton::clicked, this, &TfrmOptions::btnPDFLogoClick);
    connect(m_controls.organisation.btnOrgLogo, &QPushButton::clicked, this, &TfrmOptions::btnOrgLogoClick);
    connect(m_controls.organisation.editOrgLogo, &QLineEdit::textChanged, this, &TfrmOptions::showOrganisationLogo);
    // Each check change in the data type list passes the changed item's row to
    // keepDataChoiceExclusive.
    connect(m_controls.dataSelect.chkListDataTypes, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        QListWidget &list = *m_controls.dataSelect.chkListDataTypes;
        OptionsEnabling::keepDataChoiceExclusive(list, list.row(item));
    });
    connect(m_controls.dataSelect.btnDefaultDataTypes, &QPushButton::clicked, this,
            &TfrmOptions::btnDefaultDataTypesClick);
}

void TfrmOptions::fitToTexts()
{
    // The page tree shows its longest node whole ("Farveregler for tabeller." is
    // longer than any English node).
    treeOptions->resizeColumnToContents(0);
    // A 190-pixel column with a 1-pixel frame gives 190 + 2 + 4 = 196, wider than the 170 minimum.
    treeOptions->setFixedWidth(
        qMax(kTreeWidth, treeOptions->columnWidth(0) + 2 * treeOptions->frameWidth() + kPageGap));
    // Fixed, at least the classic size; a larger font or longer texts get the room
    // they need.
    const QSize hint = sizeHint();
    // A hint of 700 by 500 gives a fixed size of 700 by 525.
    setFixedSize(qMax(kClientWidth, hint.width()), qMax(kClientHeight, hint.height()));
}

void TfrmOptions::changeEvent(QEvent *event)
{
    // Texts are re-applied before refitting, because the new lengths decide the sizes. The base
    // class still receives the event.
    if (event->type() == QEvent::LanguageChange) {
        m_texts.apply();
        fitToTexts();
    }
    QDialog::changeEvent(event);
}

// The node list is flat: a child attaches to the latest top-level node before it. The first node
// is top-level, so root is set before any child uses it.
void TfrmOptions::buildTree()
{
    struct TNode
    {
        const char *text;
        QWidget *page;
        bool bChild;
    };
    const TNode nodes[] = {
        {QT_TRANSLATE_NOOP("TfrmOptions", "Global Options."), m_controls.global.pnl, false},
        {QT_TRANSLATE_NOOP("TfrmOptions", "Table Options."), m_controls.tableGroup.pnl, false},
        {kTableColourRules, m_controls.tableColor.pnl, true},
        {QT_TRANSLATE_NOOP("TfrmOptions", "Chart Options."), m_controls.chartGroup.pnl, false},
        {kLoudnessGraph, m_controls.chartInt.pnl, true},
        {kPeakLevelGraph, m_controls.chartPeak.pnl, true},
        {kCursors, m_controls.chartCursors.pnl, true},
        {QT_TRANSLATE_NOOP("TfrmOptions", "Export Options."), m_controls.exportGroup.pnl, false},
        {kPdfFiles, m_controls.pdf.pnl, true},
        {kOrganisation, m_controls.organisation.pnl, true},
        {kCsvFiles, m_controls.csv.pnl, true},
        {QT_TRANSLATE_NOOP("TfrmOptions", "Timecode Options."), m_controls.tc.pnl, false},
        {QT_TRANSLATE_NOOP("TfrmOptions", "Loudness Profiles."), m_controls.profiles, false},
        {QT_TRANSLATE_NOOP("TfrmOptions", "Advanced Options."), m_controls.advancedGroup.pnl, false},
        {kDataSelection, m_controls.dataSelect.pnl, true},
    };
    const TGroupPage *groups[] = {&m_controls.tableGroup, &m_controls.chartGroup, &m_controls.exportGroup,
                                  &m_controls.advancedGroup};
    QTreeWidgetItem *root = nullptr;
    for (const TNode &node : nodes) {
        auto *item = node.bChild ? new QTreeWidgetItem(root) : new QTreeWidgetItem(treeOptions);
        if (!node.bChild)
            root = item;
        m_texts.bind(node.text, [item](const QString &sText) { item->setText(0, sText); });
        // Each node stores its page's stack index, which showPageOf reads back.
        item->setData(0, Qt::UserRole, m_pages->indexOf(node.page));
        // A group page's buttons lead to its children, in the tree's order.
        for (const TGroupPage *group : groups) {
            // For a child, this finds the group whose panel is its root's page and connects that
            // group's button at the child's position. Peak Level Graph is child 1 of Chart
            // Options, so chartGroup.pages.at(1) selects it. Selecting the node then shows its
            // page through currentItemChanged.
            if (node.bChild && root->data(0, Qt::UserRole).toInt() == m_pages->indexOf(group->pnl))
                connect(group->pages.at(size_t(root->indexOfChild(item))), &QPushButton::clicked, this,
                        [this, item] { treeOptions->setCurrentItem(item); });
        }
    }
    treeOptions->expandAll();
    // The current item is set before currentItemChanged is connected, so showPageOf is not called
    // here; the stack is set by hand on the next line.
    treeOptions->setCurrentItem(treeOptions->topLevelItem(0));
    m_pages->setCurrentWidget(m_controls.global.pnl);
    // The keyboard moves through the tree as well as the mouse.
    connect(treeOptions, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { showPageOf(current); });
}

// A null node changes nothing. A node whose data is not an int falls back to the global page.
void TfrmOptions::showPageOf(QTreeWidgetItem *node)
{
    if (!node)
        return;
    bool bKnown = false;
    const int iPage = node->data(0, Qt::UserRole).toInt(&bKnown);
    m_pages->setCurrentIndex(bKnown ? iPage : m_pages->indexOf(m_controls.global.pnl));
}

void TfrmOptions::connectSwatches()
{
    // These swatches only hold their colour in themselves. The three PDF swatches below also write
    // into rTempPDFOptions.
    QList<TColorSwatch *> swatches{m_controls.chartInt.integrating.swatch, m_controls.chartInt.stMax.swatch,
                                   m_controls.chartPeak.peak.swatch, m_controls.chartCursors.cursor1.swatch,
                                   m_controls.chartCursors.cursor2.swatch};
    // Each table colour rule adds three swatches: high, default and low.
    for (const TRuleBinding &binding : kRules) {
        const TColorRuleGroup &rule = m_controls.tableColor.*binding.group;
        swatches << rule.high.swatch << rule.def.swatch << rule.low.swatch;
    }
    for (TColorSwatch *swatch : std::as_const(swatches))
        connect(swatch, &TColorSwatch::clicked, this, [this, swatch] { chooseSwatchColor(swatch); });

    connect(m_controls.pdf.imgPDFOddColour, &TColorSwatch::clicked, this,
            [this] { choosePdfColor(m_controls.pdf.imgPDFOddColour, rTempPDFOptions.clOddLines); });
    connect(m_controls.pdf.imgPDFEvenColor, &TColorSwatch::clicked, this,
            [this] { choosePdfColor(m_controls.pdf.imgPDFEvenColor, rTempPDFOptions.clEvenLines); });
    // The preview is refreshed after choosing, because showPdfFont takes its colour from this
    // swatch.
    connect(m_controls.pdf.imgPDFFontColourNormal, &TColorSwatch::clicked, this, [this] {
        choosePdfColor(m_controls.pdf.imgPDFFontColourNormal, rTempPDFOptions.FontNormal.Color);
        showPdfFont();
    });
}

// True only for Accepted, which comes from a successful OK or a successful restore of the
// defaults.
bool TfrmOptions::Run()
{
    return DialogSeam::execDialog(*this) == QDialog::Accepted;
}

// The controls are loaded before the base class shows the dialog, so it never appears with stale
// values. This happens on every showing.
void TfrmOptions::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfrmOptions::FormShow()
{
    SetDialogButtonTexts(m_settings.iLNG, btnOK, btnCancel);
    // The restore check box is cleared on each showing, so the restore button needs a fresh tick
    // every time.
    m_controls.global.chkDefaultSettings->setChecked(false);
    m_controls.global.btnDefaultSettings->setEnabled(false);
    // Overwriting the copy on each showing discards PDF colour edits made in an earlier, cancelled
    // run.
    rTempPDFOptions = m_settings.rPDFOptions;
    OptionsLoad::load(m_controls, m_settings);
    showPdfFont();
    // The same logo text as before gives no signal.
    showOrganisationLogo();
}

void TfrmOptions::showPdfFont()
{
    const TFontRec &font = rTempPDFOptions.FontNormal;
    QLabel *label = m_controls.pdf.lblPDFFontNormal;
    // A font "Arial" of size 10 reads "Arial - 10px.".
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
    palette.setColor(QPalette::WindowText, m_controls.pdf.imgPDFFontColourNormal->displayColor());
    label->setPalette(palette);
}

void TfrmOptions::btnDefaultDataTypesClick()
{
    // Only the list's checks are reset, to the values of a default-constructed TDataOptions.
    OptionsLoad::loadDataTypes(m_controls.dataSelect, TDataOptions());
}

void TfrmOptions::chooseSwatchColor(TColorSwatch *swatch)
{
    // A cancelled chooser gives an invalid colour and changes nothing. Only red, green and blue
    // are kept, so any alpha is dropped.
    const QColor chosen = DialogSeam::chooseColor(this, swatch->displayColor(), QString());
    if (chosen.isValid())
        swatch->setColor(TColor::fromRgb(quint8(chosen.red()), quint8(chosen.green()), quint8(chosen.blue())));
}

void TfrmOptions::choosePdfColor(TColorSwatch *swatch, TColor &colour)
{
    const QColor chosen = DialogSeam::chooseColor(this, swatch->displayColor(), QString());
    if (!chosen.isValid())
        return;
    // Writes into the referenced member of rTempPDFOptions and also shows the colour on the
    // swatch.
    colour = TColor::fromRgb(quint8(chosen.red()), quint8(chosen.green()), quint8(chosen.blue()));
    swatch->setColor(colour);
}

void TfrmOptions::btnPDFLogoClick()
{
    DialogSeam::TFileRequest request;
    request.sCaption = tr("Open");
    // The chooser starts in the field's folder and is handed the settings' last image folder by
    // address.
    request.sDirectory = folderOf(m_controls.pdf.editPDFLogoPath->text());
    request.sFilter = tr("Bitmaps (*.bmp);;All files (*.*)");
    request.pLastFolder = &m_settings.sLastFolderImage;
    const QString sFile = DialogSeam::chooseFile(this, request);
    // An empty result from a cancelled chooser leaves the field unchanged.
    if (!sFile.isEmpty())
        m_controls.pdf.editPDFLogoPath->setText(sFile);
}

void TfrmOptions::btnOrgLogoClick()
{
    DialogSeam::TFileRequest request;
    request.sCaption = tr("Open");
    request.sDirectory = folderOf(m_controls.organisation.editOrgLogo->text());
    request.sFilter = tr("Logos (*.png *.svg);;All files (*.*)");
    request.pLastFolder = &m_settings.sLastFolderImage;
    const QString sFile = DialogSeam::chooseFile(this, request);
    // Setting the text emits textChanged, which redraws the logo preview.
    if (!sFile.isEmpty())
        m_controls.organisation.editOrgLogo->setText(sFile);
}

void TfrmOptions::showOrganisationLogo()
{
    const LetterheadLogo logo = LetterheadLogo::Load(m_controls.organisation.editOrgLogo->text().trimmed());
    // The pixmap is sized in device pixels: at a ratio of 2 it is 400 by 120, drawn as 200 by 60
    // logical.
    QPixmap picture(kLogoPreview * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        logo.draw(painter, QRectF(QPointF(0, 0), QSizeF(kLogoPreview)));
    }
    m_controls.organisation.imgOrgLogo->setPixmap(picture);
    // An empty logo hides the preview and shows the problem text in its place.
    m_controls.organisation.imgOrgLogo->setVisible(!logo.isEmpty());
    // A file that cannot be read is left out of the documents: said here before they are written.
    m_controls.organisation.lblOrgLogoProblem->setText(
        logo.isEmpty() ? tr("This file cannot be read as a PNG or SVG logo; the documents are printed without a logo.")
                       : QString());
    m_controls.organisation.lblOrgLogoProblem->setVisible(logo.isEmpty());
}

void TfrmOptions::btnOKClick()
{
    // When apply refuses, the dialog stays open and no signal is sent. The font is passed from
    // rTempPDFOptions, not from the settings.
    if (!OptionsApply::apply(m_controls, rTempPDFOptions.FontNormal, m_settings, m_window, m_texts))
        return;
    emit optionsApplied();
    accept();
}

void TfrmOptions::btnDefaultSettingsClick()
{
    // Only an explicit Yes goes on to restore the defaults; No or closing the message returns.
    if (showMessage(tr("Are you sure you wish to restore all settings to default?"), TMsgDlgType::Confirmation,
                    DialogSeam::mbYes | DialogSeam::mbNo)
        != DialogSeam::mbYes)
        return;
    // A file that cannot be deleted leaves everything as it was, and the dialog open.
    if (m_restoreDefaults())
        accept();
}

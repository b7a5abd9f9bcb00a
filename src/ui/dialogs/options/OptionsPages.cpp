/*
 * Builds each page of the Options dialog as a panel under the given parent and returns a struct of
 * pointers to the controls it created. Qt's parent chain owns the widgets, so the struct is only a
 * set of handles for loading, enabling and applying. Every visible text is marked with
 * QT_TRANSLATE_NOOP under the context "TfrmOptions" and passed to TranslatedTexts, either through
 * makeGroup, makeCheck, makeLabel and makeNote or through bind. Most pages stack their groups in a
 * vertical layout that ends in a stretch, which keeps the groups at the top.
 */
#include "ui/dialogs/options/OptionsPages.h"

#include "ui/dialogs/options/OptionsControls.h"
#include "ui/platform/TranslatedTexts.h"
#include "ui/widgets/ColorSwatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace OptionsControls;

namespace OptionsPages {

TDefaultPage MakeDefaultPage(QWidget *parent, TranslatedTexts &texts)
{
    TDefaultPage page;
    page.pnl = makePage(QStringLiteral("pnlDefault"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);

    // The language names are fixed and not bound to TranslatedTexts, so each reads in its own
    // language. Their order is the stored index: OptionsLoad sets the current index from iLNG, so
    // 0 is English and 1 is Dansk.
    QGroupBox *language = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "GUI Language (Experimental)"), page.pnl);
    page.cboLanguage = new QComboBox(language);
    page.cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    page.cboLanguage->addItems({QStringLiteral("English"), QStringLiteral("Dansk")});
    auto *languageRow = new QHBoxLayout(language);
    languageRow->addWidget(page.cboLanguage);
    // The trailing stretch keeps the combo at its own width on the left instead of filling the
    // group.
    languageRow->addStretch();
    layout->addWidget(language);

    // The two session switches share a frame without a title of their own.
    QGroupBox *session = makeGroup(texts, nullptr, page.pnl);
    page.chkAskForSessionInfo = makeCheck(
        texts, QStringLiteral("chkAskForSessionInfo"),
        QT_TRANSLATE_NOOP("TfrmOptions", "Ask for session information when logging is started."), session);
    page.chkAllowSessionEdit = makeCheck(
        texts, QStringLiteral("chkAllowSessionEdit"),
        QT_TRANSLATE_NOOP("TfrmOptions", "Allow editing of session information during logging."), session);
    // Passing the group box to the layout's constructor installs the layout on that box. The same
    // pattern is used for every group on these pages.
    auto *sessionColumn = new QVBoxLayout(session);
    sessionColumn->addWidget(page.chkAskForSessionInfo);
    sessionColumn->addWidget(page.chkAllowSessionEdit);
    layout->addWidget(session);

    page.grpDefaultSettings = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Default Settings."), page.pnl,
                                        QStringLiteral("grpDefaultSettings"));
    page.chkDefaultSettings = makeCheck(texts, QStringLiteral("chkDefaultSettings"),
                                        QT_TRANSLATE_NOOP("TfrmOptions", "Allow restoring of default settings."),
                                        page.grpDefaultSettings);
    // The button gets its text only through texts.bind, so it follows later language changes like
    // the other controls.
    page.btnDefaultSettings = new QPushButton(page.grpDefaultSettings);
    texts.bind(page.btnDefaultSettings, QT_TRANSLATE_NOOP("TfrmOptions", "Restore Default Settings"));
    page.btnDefaultSettings->setObjectName(QStringLiteral("btnDefaultSettings"));
    auto *defaults = new QVBoxLayout(page.grpDefaultSettings);
    defaults->addWidget(page.chkDefaultSettings);
    // A nested row with a stretch after the button keeps the button at its natural size and on the
    // left, under the check box.
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(page.btnDefaultSettings);
    buttonRow->addStretch();
    defaults->addLayout(buttonRow);
    layout->addWidget(page.grpDefaultSettings);
    layout->addStretch();
    return page;
}

TTableColorPage MakeTableColorPage(QWidget *parent, TranslatedTexts &texts)
{
    TTableColorPage page;
    page.pnl = makePage(QStringLiteral("pnlTableColor"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    // Units read the same in every language.
    const char *dbfs = "dBFS.";
    const char *lufs = "LUFS.";
    // Peak levels are labelled in dBFS and the three loudness groups in LUFS. The third argument
    // becomes each group's object-name suffix, such as "TablePeak".
    page.peak = makeColorRuleGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Peak Level Colour."),
                                   QStringLiteral("TablePeak"), dbfs, page.pnl);
    page.stMax = makeColorRuleGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Shortterm Maximum Colour."),
                                    QStringLiteral("TableSTMax"), lufs, page.pnl);
    page.stMin = makeColorRuleGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Shortterm Minimum Colour."),
                                    QStringLiteral("TableSTMin"), lufs, page.pnl);
    page.integrating = makeColorRuleGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Integrating Colour."),
                                          QStringLiteral("TableInt"), lufs, page.pnl);
    // The groups are added in the order peak, short-term maximum, short-term minimum and
    // integrating.
    for (const TColorRuleGroup *rule : {&page.peak, &page.stMax, &page.stMin, &page.integrating})
        layout->addWidget(rule->grp);
    layout->addStretch();
    return page;
}

TChartIntPage MakeChartIntPage(QWidget *parent, TranslatedTexts &texts)
{
    TChartIntPage page;
    page.pnl = makePage(QStringLiteral("pnlChartInt"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    // makeSeries receives the layout and adds its own group to it, so nothing here adds the
    // series. The left axis is built on this page, which is where loadAxes reads it from.
    page.integrating = makeSeries(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Integrating Graph."), QStringLiteral("Int"),
                                  page.pnl, layout);
    page.stMax = makeSeries(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Shortterm Maximum Graph."),
                            QStringLiteral("STMax"), page.pnl, layout);
    page.axis = makeAxis(texts, QStringLiteral("Left"), page.pnl, layout);
    layout->addStretch();
    return page;
}

TChartPeakPage MakeChartPeakPage(QWidget *parent, TranslatedTexts &texts)
{
    TChartPeakPage page;
    page.pnl = makePage(QStringLiteral("pnlChartPeak"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    page.peak = makeSeries(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Peak Level Graph."), QStringLiteral("Peak"),
                           page.pnl, layout);
    // The peak page carries the right axis, paired with the left axis on the integrating page.
    page.axis = makeAxis(texts, QStringLiteral("Right"), page.pnl, layout);
    layout->addStretch();
    return page;
}

TChartCursorsPage MakeChartCursorsPage(QWidget *parent, TranslatedTexts &texts)
{
    TChartCursorsPage page;
    page.pnl = makePage(QStringLiteral("pnlChartCursors"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    // Each cursor's widgets are built by makeCursor from its number, 1 or 2, which loadCursors
    // fills as cursor1 and cursor2.
    page.cursor1 = makeCursor(texts, 1, page.pnl, layout);
    page.cursor2 = makeCursor(texts, 2, page.pnl, layout);
    layout->addStretch();
    return page;
}

TPdfPage MakePdfPage(QWidget *parent, TranslatedTexts &texts)
{
    TPdfPage page;
    page.pnl = makePage(QStringLiteral("pnlPDF"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);

    QGroupBox *user = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "User Information."), page.pnl);
    page.editPDFHeadline = makeEdit(QStringLiteral("editPDFHeadline"), 0, 0, user);
    page.editPDFHeadline1 = makeEdit(QStringLiteral("editPDFHeadline1"), 0, 0, user);
    page.editPDFLogoPath = makeEdit(QStringLiteral("editPDFLogoPath"), 0, 0, user);
    page.btnPDFLogo = makeBrowseButton(QStringLiteral("btnPDFLogo"), user);
    page.memoPDFUserInfo = new QPlainTextEdit(user);
    page.memoPDFUserInfo->setObjectName(QStringLiteral("memoPDFUserInfo"));
    page.memoPDFUserInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memo holds six text lines plus 10 pixels, measured in the memo's own font. For example,
    // a line spacing of 16 gives a fixed height of 106. NoWrap keeps each stored user-text line,
    // which is loaded joined by newlines, on a single visual line.
    page.memoPDFUserInfo->setFixedHeight(page.memoPDFUserInfo->fontMetrics().lineSpacing() * 6 + 10);
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(page.editPDFLogoPath);
    logoRow->addWidget(page.btnPDFLogo);
    auto *form = new QFormLayout(user);
    // AllNonFixedFieldsGrow lets the edits and the memo take the form's full width on every
    // platform style.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Headline.:"), user), page.editPDFHeadline);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Headline 1.:"), user), page.editPDFHeadline1);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Logo.:"), user), logoRow);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "User Info.:"), user), page.memoPDFUserInfo);
    // A single-widget addRow spans both columns, so the note about the headline fields runs under
    // the labels as well as the fields.
    form->addRow(makeNote(texts,
                          QT_TRANSLATE_NOOP("TfrmOptions",
                                            "The following data fields can be used for Headline and Headline1: "
                                            "%TITLE% , %NUMBER% , %NAME% , %FORMAT% , %TCSTART% and %TCEND%."),
                          user));
    layout->addWidget(user);

    QGroupBox *colours = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Colour Setup."), page.pnl);
    // Only the object name of this label is set here. Its text and font are set elsewhere.
    page.lblPDFFontNormal = new QLabel(colours);
    page.lblPDFFontNormal->setObjectName(QStringLiteral("lblPDFFontNormal"));
    page.imgPDFFontColourNormal = new TColorSwatch(QStringLiteral("imgPDFFontColourNormal"), colours);
    page.imgPDFOddColour = new TColorSwatch(QStringLiteral("imgPDFOddColour"), colours);
    page.imgPDFEvenColor = new TColorSwatch(QStringLiteral("imgPDFEvenColor"), colours);
    auto *font = new QHBoxLayout;
    font->addWidget(page.lblPDFFontNormal);
    // The 12-pixel gap separates the font label from its colour swatch. The odd and even swatches
    // use the same gap between them.
    font->addSpacing(12);
    font->addWidget(page.imgPDFFontColourNormal);
    font->addStretch();
    auto *rows = new QHBoxLayout;
    rows->addWidget(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Odd.:"), colours));
    rows->addWidget(page.imgPDFOddColour);
    rows->addSpacing(12);
    rows->addWidget(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Even.:"), colours));
    rows->addWidget(page.imgPDFEvenColor);
    rows->addStretch();
    auto *grid = new QFormLayout(colours);
    // The 16-pixel horizontal spacing separates the row captions from the swatches.
    grid->setHorizontalSpacing(16);
    grid->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Normal Font Style."), colours), font);
    grid->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Table Row Background Colour."), colours), rows);
    layout->addWidget(colours);

    QGroupBox *chart = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "PDF Chart."), page.pnl);
    page.chkPDFChartSessionInfo = makeCheck(
        texts, QStringLiteral("chkPDFChartSessionInfo"),
        QT_TRANSLATE_NOOP("TfrmOptions", "Include session information in full page PDF chart."), chart);
    auto *chartColumn = new QVBoxLayout(chart);
    chartColumn->addWidget(page.chkPDFChartSessionInfo);
    layout->addWidget(chart);
    layout->addStretch();
    return page;
}

TCsvPage MakeCsvPage(QWidget *parent, TranslatedTexts &texts)
{
    TCsvPage page;
    page.pnl = makePage(QStringLiteral("pnlCSVFile"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    QGroupBox *group = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "CSV file options."), page.pnl);
    // The two separator edits are created with the arguments 1 and charWidth(group), where the
    // free-text edits on other pages are given 0, 0.
    page.editCSVSeparationChar = makeEdit(QStringLiteral("editCSVSeparationChar"), 1, charWidth(group), group);
    page.editCSVDecimalSeparator = makeEdit(QStringLiteral("editCSVDecimalSeparator"), 1, charWidth(group), group);
    page.chkCSVCR = makeCheck(texts, QStringLiteral("chkCSVCR"),
                              QT_TRANSLATE_NOOP("TfrmOptions", "Use carriage return."), group);
    page.chkCSVLF = makeCheck(texts, QStringLiteral("chkCSVLF"), QT_TRANSLATE_NOOP("TfrmOptions", "Use Linefeed."),
                              group);
    page.chkCSVIncludeSessionInfo = makeCheck(texts, QStringLiteral("chkCSVIncludeSessionInfo"),
                                              QT_TRANSLATE_NOOP("TfrmOptions", "Include session information."), group);
    auto *form = new QFormLayout(group);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Separation character.:"), group),
                 page.editCSVSeparationChar);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Decimal separator.:"), group),
                 page.editCSVDecimalSeparator);
    // The check boxes are added without a label, so each spans both form columns.
    form->addRow(page.chkCSVCR);
    form->addRow(page.chkCSVLF);
    form->addRow(page.chkCSVIncludeSessionInfo);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

TTimecodePage MakeTimecodePage(QWidget *parent, TranslatedTexts &texts)
{
    TTimecodePage page;
    page.pnl = makePage(QStringLiteral("pnlTC"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);

    QGroupBox *source = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Timecode Source."), page.pnl);
    // Both radio buttons have the source group box as their parent, which makes them mutually
    // exclusive. This is why OptionsLoad needs to check only one of them.
    page.rdoInstrumentTime = new QRadioButton(source);
    texts.bind(page.rdoInstrumentTime, QT_TRANSLATE_NOOP("TfrmOptions", "Instrument Time."));
    page.rdoInstrumentTime->setObjectName(QStringLiteral("rdoInstrumentTime"));
    page.rdoLocalPCTime = new QRadioButton(source);
    texts.bind(page.rdoLocalPCTime, QT_TRANSLATE_NOOP("TfrmOptions", "Local Computer Time."));
    page.rdoLocalPCTime->setObjectName(QStringLiteral("rdoLocalPCTime"));
    auto *sourceColumn = new QVBoxLayout(source);
    sourceColumn->addWidget(page.rdoInstrumentTime);
    sourceColumn->addWidget(page.rdoLocalPCTime);
    // The note is added after the radio buttons in the same column, so it reads as the explanation
    // of the choice.
    sourceColumn->addWidget(makeNote(
        texts,
        QT_TRANSLATE_NOOP("TfrmOptions",
                          "If \"Instrument Time\" is selected, the timecode used is either the LTC, a free running "
                          "timecode or the internal realtime clock selected on the instrument, otherwise the local "
                          "computer time is used."),
        source));
    layout->addWidget(source);

    QGroupBox *rtc = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Instrument RTC."), page.pnl);
    page.chkEnableSyncRTC = makeCheck(texts, QStringLiteral("chkEnableSyncRTC"),
                                      QT_TRANSLATE_NOOP("TfrmOptions", "Synchronize instrument realtime clock."), rtc);
    auto *rtcColumn = new QVBoxLayout(rtc);
    rtcColumn->addWidget(page.chkEnableSyncRTC);
    rtcColumn->addWidget(makeNote(texts,
                                  QT_TRANSLATE_NOOP("TfrmOptions",
                                                    "Activating this option will synchronize the instrument realtime "
                                                    "clock with the PC clock when connecting to the instrument."),
                                  rtc));
    layout->addWidget(rtc);

    QGroupBox *control = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Timecode Control."), page.pnl);
    page.chkEnableAdvancedTC = makeCheck(texts, QStringLiteral("chkEnableAdvancedTC"),
                                         QT_TRANSLATE_NOOP("TfrmOptions", "Enable Advanced TimeCode Control."),
                                         control);
    auto *controlColumn = new QVBoxLayout(control);
    controlColumn->addWidget(page.chkEnableAdvancedTC);
    // Two blanks before "logging", as the text has always read.
    controlColumn->addWidget(makeNote(texts,
                                      QT_TRANSLATE_NOOP("TfrmOptions",
                                                        "Activating this option will make it possible to have the  "
                                                        "logging start and stop at specific timecodes."),
                                      control));
    layout->addWidget(control);
    layout->addStretch();
    return page;
}

TGroupPage MakeGroupPage(QWidget *parent, TranslatedTexts &texts, const QString &sName, const char *title,
                         const std::vector<std::pair<const char *, const char *>> &children)
{
    TGroupPage page;
    page.pnl = makePage(sName, parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    QGroupBox *group = makeGroup(texts, title, page.pnl);
    auto *column = new QVBoxLayout(group);
    // Each child becomes a command-link button whose title and description are bound separately:
    // each callback captures the button and sets only its own text. The buttons go into pages in
    // the same order as children, so an index into pages matches the children list.
    for (const auto &[name, description] : children) {
        auto *button = new QCommandLinkButton(group);
        texts.bind(name, [button](const QString &sText) { button->setText(sText); });
        texts.bind(description, [button](const QString &sText) { button->setDescription(sText); });
        column->addWidget(button);
        // QCommandLinkButton derives from QPushButton, which lets the vector hold it as a
        // QPushButton pointer.
        page.pages.push_back(button);
    }
    column->addStretch();
    // Stretch factor 1 lets the group fill the page's height, and the column's own trailing
    // stretch keeps the buttons at the top of the group.
    layout->addWidget(group, 1);
    return page;
}

TOrganisationPage MakeOrganisationPage(QWidget *parent, TranslatedTexts &texts)
{
    TOrganisationPage page;
    page.pnl = makePage(QStringLiteral("pnlOrganisation"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    QGroupBox *group = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Letterhead of the PDF documents."), page.pnl);
    page.editOrgName = makeEdit(QStringLiteral("editOrgName"), 0, 0, group);
    page.editOrgAddress = makeEdit(QStringLiteral("editOrgAddress"), 0, 0, group);
    page.editOrgPhone = makeEdit(QStringLiteral("editOrgPhone"), 0, 0, group);
    page.editOrgWeb = makeEdit(QStringLiteral("editOrgWeb"), 0, 0, group);
    page.editOrgMail = makeEdit(QStringLiteral("editOrgMail"), 0, 0, group);
    // The logo path edit and its browse button share one form row through logoRow, as on the PDF
    // page.
    page.editOrgLogo = makeEdit(QStringLiteral("editOrgLogo"), 0, 0, group);
    page.btnOrgLogo = makeBrowseButton(QStringLiteral("btnOrgLogo"), group);
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(page.editOrgLogo);
    logoRow->addWidget(page.btnOrgLogo);
    // The logo preview and the problem label get no content here. They are placed in rows with an
    // empty caption, so they line up under the field column.
    page.imgOrgLogo = new QLabel(group);
    page.imgOrgLogo->setObjectName(QStringLiteral("imgOrgLogo"));
    page.imgOrgLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page.lblOrgLogoProblem = new QLabel(group);
    page.lblOrgLogoProblem->setObjectName(QStringLiteral("lblOrgLogoProblem"));
    // Word wrap lets a long message about the logo break over several lines instead of widening
    // the dialog.
    page.lblOrgLogoProblem->setWordWrap(true);
    auto *form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Name.:"), group), page.editOrgName);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Address.:"), group), page.editOrgAddress);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Phone.:"), group), page.editOrgPhone);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Web Address.:"), group), page.editOrgWeb);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "E-mail.:"), group), page.editOrgMail);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Logo (PNG or SVG).:"), group), logoRow);
    form->addRow(QString(), page.imgOrgLogo);
    form->addRow(QString(), page.lblOrgLogoProblem);
    form->addRow(makeNote(texts,
                          QT_TRANSLATE_NOOP("TfrmOptions",
                                            "Printed at the foot of every PDF report and chart. A field left empty "
                                            "is left out; without a logo file the program's own logo is printed."),
                          group));
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

TDataSelectPage MakeDataSelectPage(QWidget *parent, TranslatedTexts &texts, const std::vector<const char *> &items)
{
    TDataSelectPage page;
    page.pnl = makePage(QStringLiteral("pnlDataSelect"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    QGroupBox *group = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Visible Data Fields."), page.pnl);
    page.chkListDataTypes = new QListWidget(group);
    page.chkListDataTypes->setObjectName(QStringLiteral("chkListDataTypes"));
    // Each item is appended to the list by its constructor and is user-checkable but starts
    // unchecked. Its text is bound through a callback that captures the item. loadDataTypes later
    // sets the check states by row, reading row i as kDataItems[i], so the items must be given in
    // that order.
    for (const char *text : items) {
        auto *item = new QListWidgetItem(page.chkListDataTypes);
        texts.bind(text, [item](const QString &sText) { item->setText(sText); });
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    page.btnDefaultDataTypes = new QPushButton(group);
    texts.bind(page.btnDefaultDataTypes, QT_TRANSLATE_NOOP("TfrmOptions", "Default"));
    page.btnDefaultDataTypes->setObjectName(QStringLiteral("btnDefaultDataTypes"));
    auto *column = new QVBoxLayout(group);
    column->addWidget(page.chkListDataTypes);
    auto *buttonRow = new QHBoxLayout;
    // The stretch placed before the button pushes the Default button to the right edge under the
    // list.
    buttonRow->addStretch();
    buttonRow->addWidget(page.btnDefaultDataTypes);
    column->addLayout(buttonRow);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

} // namespace OptionsPages

#include "ui/dialogs/options/OptionsPages.h"

#include "ui/platform/TranslatedTexts.h"
#include "ui/widgets/ColorSwatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char *const kColourLabel = QT_TRANSLATE_NOOP("TfrmOptions", "Colour.:");
const char *const kLineWidthLabel = QT_TRANSLATE_NOOP("TfrmOptions", "Linewidth.:");
// The table levels take at most six characters, "-100.0" and the like.
constexpr int kLevelLength = 6;
// Line widths run from 1 to 9.
constexpr int kLineWidthLength = 1;
constexpr int kCursorNameLength = 32;

QWidget *makePage(const QString &sName, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(sName);
    return page;
}

QGroupBox *makeGroup(TranslatedTexts &texts, const char *title, QWidget *parent, const QString &sName = QString())
{
    auto *group = new QGroupBox(parent);
    if (title)
        texts.bind(group, title);
    if (!sName.isEmpty())
        group->setObjectName(sName);
    return group;
}

QCheckBox *makeCheck(TranslatedTexts &texts, const QString &sName, const char *caption, QWidget *parent)
{
    auto *check = new QCheckBox(parent);
    check->setObjectName(sName);
    texts.bind(check, caption);
    return check;
}

QLabel *makeLabel(TranslatedTexts &texts, const char *caption, QWidget *parent)
{
    auto *label = new QLabel(parent);
    texts.bind(label, caption);
    return label;
}

// A text explaining an option, wrapped to the page's width.
QLabel *makeNote(TranslatedTexts &texts, const char *text, QWidget *parent)
{
    QLabel *note = makeLabel(texts, text, parent);
    note->setWordWrap(true);
    return note;
}

QLineEdit *makeEdit(const QString &sName, int iMaxLength, int iWidth, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(sName);
    if (iMaxLength > 0)
        edit->setMaxLength(iMaxLength);
    if (iWidth > 0)
        edit->setFixedWidth(iWidth);
    return edit;
}

// The "..." that opens a file chooser beside its field.
QPushButton *makeBrowseButton(const QString &sName, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(sName);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 20);
    return button;
}

int levelWidth(const QWidget *parent)
{
    return parent->fontMetrics().horizontalAdvance(QStringLiteral("-000.00")) + 12;
}

int charWidth(const QWidget *parent)
{
    return parent->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 12;
}

// X is the kind of value: TablePeak, TableSTMax, TableSTMin or TableInt.
TColorRuleGroup makeColorRuleGroup(TranslatedTexts &texts, const char *title, const QString &sX, const char *unit,
                                   QWidget *parent)
{
    TColorRuleGroup rule;
    rule.grp = makeGroup(texts, title, parent, QStringLiteral("grp") + sX + QStringLiteral("Color"));
    auto *grid = new QGridLayout(rule.grp);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(5, 1);
    const auto addRow = [&](int iRow, const QString &sSide, const char *caption, bool bLevel) {
        TColorRuleRow row;
        row.chk = makeCheck(texts, QStringLiteral("chk") + sX + QStringLiteral("Color") + sSide, caption, rule.grp);
        grid->addWidget(row.chk, iRow, 0, 1, bLevel ? 1 : 3);
        if (bLevel) {
            row.edit = makeEdit(QStringLiteral("edit") + sX + QStringLiteral("Color") + sSide, kLevelLength,
                                levelWidth(rule.grp), rule.grp);
            row.lblUnit = makeLabel(texts, unit, rule.grp);
            grid->addWidget(row.edit, iRow, 1);
            grid->addWidget(row.lblUnit, iRow, 2);
        }
        row.lblColour = makeLabel(texts, kColourLabel, rule.grp);
        row.swatch = new TColorSwatch(QStringLiteral("img") + sX + sSide, rule.grp);
        grid->addWidget(row.lblColour, iRow, 3);
        grid->addWidget(row.swatch, iRow, 4);
        return row;
    };
    rule.high = addRow(0, QStringLiteral("High"), QT_TRANSLATE_NOOP("TfrmOptions", "High Level.:"), true);
    rule.def = addRow(1, QStringLiteral("Default"), QT_TRANSLATE_NOOP("TfrmOptions", "Default colour."), false);
    rule.low = addRow(2, QStringLiteral("Low"), QT_TRANSLATE_NOOP("TfrmOptions", "Low Level.:"), true);
    return rule;
}

// X is the series: Int, STMax or Peak.
TSeriesControls makeSeries(TranslatedTexts &texts, const char *title, const QString &sX, QWidget *parent,
                           QVBoxLayout *pageLayout)
{
    QGroupBox *group = makeGroup(texts, title, parent);
    TSeriesControls series;
    series.chkVisible = makeCheck(texts, QStringLiteral("chkSeries") + sX + QStringLiteral("Visible"),
                                  QT_TRANSLATE_NOOP("TfrmOptions", "Visible."), group);
    series.lblLineWidth = makeLabel(texts, kLineWidthLabel, group);
    series.editLineWidth = makeEdit(QStringLiteral("editSeries") + sX + QStringLiteral("LineWidth"), kLineWidthLength,
                                    charWidth(group), group);
    series.lblColour = makeLabel(texts, kColourLabel, group);
    series.swatch = new TColorSwatch(QStringLiteral("imgSeries") + sX + QStringLiteral("LineColor"), group);

    auto *row = new QHBoxLayout(group);
    row->addWidget(series.chkVisible);
    row->addSpacing(16);
    row->addWidget(series.lblLineWidth);
    row->addWidget(series.editLineWidth);
    row->addSpacing(16);
    row->addWidget(series.lblColour);
    row->addWidget(series.swatch);
    row->addStretch();
    pageLayout->addWidget(group);
    return series;
}

// X is the side: Left or Right.
TAxisControls makeAxis(TranslatedTexts &texts, const QString &sX, QWidget *parent, QVBoxLayout *pageLayout)
{
    QGroupBox *group = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Axis."), parent);
    TAxisControls axis;
    axis.chkAuto = makeCheck(texts, QStringLiteral("chkAxis") + sX + QStringLiteral("Auto"),
                             QT_TRANSLATE_NOOP("TfrmOptions", "Auto Range."), group);
    axis.lblMin = makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Scale Range Min.:"), group);
    axis.editMin = makeEdit(QStringLiteral("editAxis") + sX + QStringLiteral("Min"), 0, levelWidth(group), group);
    axis.lblMax = makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Scale Range Max.:"), group);
    axis.editMax = makeEdit(QStringLiteral("editAxis") + sX + QStringLiteral("Max"), 0, levelWidth(group), group);

    auto *grid = new QGridLayout(group);
    grid->addWidget(axis.chkAuto, 0, 0, 1, 2);
    grid->addWidget(axis.lblMin, 1, 0);
    grid->addWidget(axis.editMin, 1, 1);
    grid->addWidget(axis.lblMax, 2, 0);
    grid->addWidget(axis.editMax, 2, 1);
    grid->setColumnStretch(2, 1);
    pageLayout->addWidget(group);
    return axis;
}

TCursorControls makeCursor(TranslatedTexts &texts, int n, QWidget *parent, QVBoxLayout *pageLayout)
{
    const QString sN = QString::number(n);
    QGroupBox *group = makeGroup(texts, nullptr, parent);
    texts.bind(QT_TRANSLATE_NOOP("TfrmOptions", "Cursor %1."),
               [group, n](const QString &sTitle) { group->setTitle(sTitle.arg(n)); });
    TCursorControls cursor;
    cursor.chkEnabled = makeCheck(texts, QStringLiteral("chkSeriesCursor%1Enabled").arg(n),
                                  QT_TRANSLATE_NOOP("TfrmOptions", "Enabled."), group);
    cursor.chkVisible = makeCheck(texts, QStringLiteral("chkSeriesCursor%1Visible").arg(n),
                                  QT_TRANSLATE_NOOP("TfrmOptions", "Visible."), group);
    cursor.lblName = makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Cursor Name.:"), group);
    cursor.editName = makeEdit(QStringLiteral("editCursor%1Name").arg(n), kCursorNameLength, 0, group);
    cursor.lblLevel = makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Level.:"), group);
    cursor.editLevel = makeEdit(QStringLiteral("editChartCursor%1Level").arg(n), 0, levelWidth(group), group);
    cursor.lblLineWidth = makeLabel(texts, kLineWidthLabel, group);
    cursor.editLineWidth = makeEdit(QStringLiteral("editSeriesCursor%1LineWidth").arg(n), kLineWidthLength,
                                    charWidth(group), group);
    cursor.lblColour = makeLabel(texts, kColourLabel, group);
    cursor.swatch = new TColorSwatch(QStringLiteral("imgSeriesCursor") + sN + QStringLiteral("LineColor"), group);

    auto *grid = new QGridLayout(group);
    grid->addWidget(cursor.chkEnabled, 0, 0, 1, 2);
    grid->addWidget(cursor.chkVisible, 0, 2, 1, 2);
    grid->addWidget(cursor.lblName, 1, 0);
    grid->addWidget(cursor.editName, 1, 1, 1, 4);
    grid->addWidget(cursor.lblLevel, 2, 0);
    grid->addWidget(cursor.editLevel, 2, 1);
    grid->addWidget(cursor.lblLineWidth, 3, 0);
    grid->addWidget(cursor.editLineWidth, 3, 1, Qt::AlignLeft);
    grid->addWidget(cursor.lblColour, 3, 2, Qt::AlignRight);
    grid->addWidget(cursor.swatch, 3, 3, Qt::AlignLeft);
    grid->setColumnStretch(4, 1);
    pageLayout->addWidget(group);
    return cursor;
}

QVBoxLayout *pageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

namespace OptionsPages {

TDefaultPage MakeDefaultPage(QWidget *parent, TranslatedTexts &texts)
{
    TDefaultPage page;
    page.pnl = makePage(QStringLiteral("pnlDefault"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);

    QGroupBox *language = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "GUI Language (Experimental)"), page.pnl);
    page.cboLanguage = new QComboBox(language);
    page.cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    page.cboLanguage->addItems({QStringLiteral("English"), QStringLiteral("Dansk")});
    auto *languageRow = new QHBoxLayout(language);
    languageRow->addWidget(page.cboLanguage);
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
    auto *sessionColumn = new QVBoxLayout(session);
    sessionColumn->addWidget(page.chkAskForSessionInfo);
    sessionColumn->addWidget(page.chkAllowSessionEdit);
    layout->addWidget(session);

    page.grpDefaultSettings = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Default Settings."), page.pnl,
                                        QStringLiteral("grpDefaultSettings"));
    page.chkDefaultSettings = makeCheck(texts, QStringLiteral("chkDefaultSettings"),
                                        QT_TRANSLATE_NOOP("TfrmOptions", "Allow restoring of default settings."),
                                        page.grpDefaultSettings);
    page.btnDefaultSettings = new QPushButton(page.grpDefaultSettings);
    texts.bind(page.btnDefaultSettings, QT_TRANSLATE_NOOP("TfrmOptions", "Restore Default Settings"));
    page.btnDefaultSettings->setObjectName(QStringLiteral("btnDefaultSettings"));
    auto *defaults = new QVBoxLayout(page.grpDefaultSettings);
    defaults->addWidget(page.chkDefaultSettings);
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
    page.peak = makeColorRuleGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Peak Level Colour."),
                                   QStringLiteral("TablePeak"), dbfs, page.pnl);
    page.stMax = makeColorRuleGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Shortterm Maximum Colour."),
                                    QStringLiteral("TableSTMax"), lufs, page.pnl);
    page.stMin = makeColorRuleGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Shortterm Minimum Colour."),
                                    QStringLiteral("TableSTMin"), lufs, page.pnl);
    page.integrating = makeColorRuleGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Integrating Colour."),
                                          QStringLiteral("TableInt"), lufs, page.pnl);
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
    page.axis = makeAxis(texts, QStringLiteral("Right"), page.pnl, layout);
    layout->addStretch();
    return page;
}

TChartCursorsPage MakeChartCursorsPage(QWidget *parent, TranslatedTexts &texts)
{
    TChartCursorsPage page;
    page.pnl = makePage(QStringLiteral("pnlChartCursors"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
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
    page.memoPDFUserInfo->setFixedHeight(page.memoPDFUserInfo->fontMetrics().lineSpacing() * 6 + 10);
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(page.editPDFLogoPath);
    logoRow->addWidget(page.btnPDFLogo);
    auto *form = new QFormLayout(user);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Headline.:"), user), page.editPDFHeadline);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Headline 1.:"), user), page.editPDFHeadline1);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Logo.:"), user), logoRow);
    form->addRow(makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "User Info.:"), user), page.memoPDFUserInfo);
    form->addRow(makeNote(texts,
                          QT_TRANSLATE_NOOP("TfrmOptions",
                                            "The following data fields can be used for Headline and Headline1: "
                                            "%TITLE% , %NUMBER% , %NAME% , %FORMAT% , %TCSTART% and %TCEND%."),
                          user));
    layout->addWidget(user);

    QGroupBox *colours = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Colour Setup."), page.pnl);
    page.lblPDFFontNormal = new QLabel(colours);
    page.lblPDFFontNormal->setObjectName(QStringLiteral("lblPDFFontNormal"));
    page.imgPDFFontColourNormal = new TColorSwatch(QStringLiteral("imgPDFFontColourNormal"), colours);
    page.imgPDFOddColour = new TColorSwatch(QStringLiteral("imgPDFOddColour"), colours);
    page.imgPDFEvenColor = new TColorSwatch(QStringLiteral("imgPDFEvenColor"), colours);
    auto *font = new QHBoxLayout;
    font->addWidget(page.lblPDFFontNormal);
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
    page.rdoInstrumentTime = new QRadioButton(source);
    texts.bind(page.rdoInstrumentTime, QT_TRANSLATE_NOOP("TfrmOptions", "Instrument Time."));
    page.rdoInstrumentTime->setObjectName(QStringLiteral("rdoInstrumentTime"));
    page.rdoLocalPCTime = new QRadioButton(source);
    texts.bind(page.rdoLocalPCTime, QT_TRANSLATE_NOOP("TfrmOptions", "Local Computer Time."));
    page.rdoLocalPCTime->setObjectName(QStringLiteral("rdoLocalPCTime"));
    auto *sourceColumn = new QVBoxLayout(source);
    sourceColumn->addWidget(page.rdoInstrumentTime);
    sourceColumn->addWidget(page.rdoLocalPCTime);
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
    for (const auto &[name, description] : children) {
        auto *button = new QCommandLinkButton(group);
        texts.bind(name, [button](const QString &sText) { button->setText(sText); });
        texts.bind(description, [button](const QString &sText) { button->setDescription(sText); });
        column->addWidget(button);
        page.pages.push_back(button);
    }
    column->addStretch();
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
    page.editOrgLogo = makeEdit(QStringLiteral("editOrgLogo"), 0, 0, group);
    page.btnOrgLogo = makeBrowseButton(QStringLiteral("btnOrgLogo"), group);
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(page.editOrgLogo);
    logoRow->addWidget(page.btnOrgLogo);
    page.imgOrgLogo = new QLabel(group);
    page.imgOrgLogo->setObjectName(QStringLiteral("imgOrgLogo"));
    page.imgOrgLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page.lblOrgLogoProblem = new QLabel(group);
    page.lblOrgLogoProblem->setObjectName(QStringLiteral("lblOrgLogoProblem"));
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
    buttonRow->addStretch();
    buttonRow->addWidget(page.btnDefaultDataTypes);
    column->addLayout(buttonRow);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

} // namespace OptionsPages

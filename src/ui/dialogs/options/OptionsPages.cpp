#include "ui/dialogs/options/OptionsPages.h"

#include "ui/widgets/ColorSwatch.h"

#include <QCheckBox>
#include <QComboBox>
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

const QString kColourLabel = QStringLiteral("Colour.:");
const QString kLineWidthLabel = QStringLiteral("Linewidth.:");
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

QGroupBox *makeGroup(const QString &sTitle, QWidget *parent, const QString &sName = QString())
{
    auto *group = new QGroupBox(sTitle, parent);
    if (!sName.isEmpty())
        group->setObjectName(sName);
    return group;
}

QCheckBox *makeCheck(const QString &sName, const QString &sCaption, QWidget *parent)
{
    auto *check = new QCheckBox(sCaption, parent);
    check->setObjectName(sName);
    return check;
}

QLabel *makeLabel(const QString &sCaption, QWidget *parent, const QString &sName = QString())
{
    auto *label = new QLabel(sCaption, parent);
    if (!sName.isEmpty())
        label->setObjectName(sName);
    return label;
}

// A text explaining an option, wrapped to the page's width.
QLabel *makeNote(const QString &sText, QWidget *parent)
{
    QLabel *note = makeLabel(sText, parent);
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

int levelWidth(const QWidget *parent)
{
    return parent->fontMetrics().horizontalAdvance(QStringLiteral("-000.00")) + 12;
}

int charWidth(const QWidget *parent)
{
    return parent->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 12;
}

// X is the kind of value: TablePeak, TableSTMax, TableSTMin or TableInt.
TColorRuleGroup makeColorRuleGroup(const QString &sTitle, const QString &sX, const QString &sUnit, QWidget *parent)
{
    TColorRuleGroup rule;
    rule.grp = makeGroup(sTitle, parent, QStringLiteral("grp") + sX + QStringLiteral("Color"));
    auto *grid = new QGridLayout(rule.grp);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(5, 1);
    const auto addRow = [&](int iRow, const QString &sSide, const QString &sCaption, bool bLevel) {
        TColorRuleRow row;
        row.chk = makeCheck(QStringLiteral("chk") + sX + QStringLiteral("Color") + sSide, sCaption, rule.grp);
        grid->addWidget(row.chk, iRow, 0, 1, bLevel ? 1 : 3);
        if (bLevel) {
            row.edit = makeEdit(QStringLiteral("edit") + sX + QStringLiteral("Color") + sSide, kLevelLength,
                                levelWidth(rule.grp), rule.grp);
            row.lblUnit = makeLabel(sUnit, rule.grp);
            grid->addWidget(row.edit, iRow, 1);
            grid->addWidget(row.lblUnit, iRow, 2);
        }
        row.lblColour = makeLabel(kColourLabel, rule.grp);
        row.swatch = new TColorSwatch(QStringLiteral("img") + sX + sSide, rule.grp);
        grid->addWidget(row.lblColour, iRow, 3);
        grid->addWidget(row.swatch, iRow, 4);
        return row;
    };
    rule.high = addRow(0, QStringLiteral("High"), QStringLiteral("High Level.:"), true);
    rule.def = addRow(1, QStringLiteral("Default"), QStringLiteral("Default colour."), false);
    rule.low = addRow(2, QStringLiteral("Low"), QStringLiteral("Low Level.:"), true);
    return rule;
}

// X is the series: Int, STMax or Peak.
TSeriesControls makeSeries(const QString &sTitle, const QString &sX, QWidget *parent, QVBoxLayout *pageLayout)
{
    QGroupBox *group = makeGroup(sTitle, parent);
    TSeriesControls series;
    series.chkVisible = makeCheck(QStringLiteral("chkSeries") + sX + QStringLiteral("Visible"),
                                  QStringLiteral("Visible."), group);
    series.lblLineWidth = makeLabel(kLineWidthLabel, group);
    series.editLineWidth = makeEdit(QStringLiteral("editSeries") + sX + QStringLiteral("LineWidth"), kLineWidthLength,
                                    charWidth(group), group);
    series.lblColour = makeLabel(kColourLabel, group);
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
TAxisControls makeAxis(const QString &sX, QWidget *parent, QVBoxLayout *pageLayout)
{
    QGroupBox *group = makeGroup(QStringLiteral("Axis."), parent);
    TAxisControls axis;
    axis.chkAuto = makeCheck(QStringLiteral("chkAxis") + sX + QStringLiteral("Auto"), QStringLiteral("Auto Range."),
                             group);
    axis.lblMin = makeLabel(QStringLiteral("Scale Range Min.:"), group);
    axis.editMin = makeEdit(QStringLiteral("editAxis") + sX + QStringLiteral("Min"), 0, levelWidth(group), group);
    axis.lblMax = makeLabel(QStringLiteral("Scale Range Max.:"), group);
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

TCursorControls makeCursor(int n, QWidget *parent, QVBoxLayout *pageLayout)
{
    const QString sN = QString::number(n);
    QGroupBox *group = makeGroup(QStringLiteral("Cursor %1.").arg(n), parent);
    TCursorControls cursor;
    cursor.chkEnabled = makeCheck(QStringLiteral("chkSeriesCursor%1Enabled").arg(n), QStringLiteral("Enabled."), group);
    cursor.chkVisible = makeCheck(QStringLiteral("chkSeriesCursor%1Visible").arg(n), QStringLiteral("Visible."), group);
    cursor.lblName = makeLabel(QStringLiteral("Cursor Name.:"), group);
    cursor.editName = makeEdit(QStringLiteral("editCursor%1Name").arg(n), kCursorNameLength, 0, group);
    cursor.lblLevel = makeLabel(QStringLiteral("Level.:"), group);
    cursor.editLevel = makeEdit(QStringLiteral("editChartCursor%1Level").arg(n), 0, levelWidth(group), group);
    cursor.lblLineWidth = makeLabel(kLineWidthLabel, group);
    cursor.editLineWidth = makeEdit(QStringLiteral("editSeriesCursor%1LineWidth").arg(n), kLineWidthLength,
                                    charWidth(group), group);
    cursor.lblColour = makeLabel(kColourLabel, group);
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

TDefaultPage MakeDefaultPage(QWidget *parent)
{
    TDefaultPage page;
    page.pnl = makePage(QStringLiteral("pnlDefault"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);

    QGroupBox *language = makeGroup(QStringLiteral("GUI Language (Experimental)"), page.pnl);
    page.cboLanguage = new QComboBox(language);
    page.cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    page.cboLanguage->addItems({QStringLiteral("English"), QStringLiteral("Dansk")});
    auto *languageRow = new QHBoxLayout(language);
    languageRow->addWidget(page.cboLanguage);
    languageRow->addStretch();
    layout->addWidget(language);

    // The two session switches share a frame without a title of their own.
    QGroupBox *session = makeGroup(QString(), page.pnl);
    page.chkAskForSessionInfo = makeCheck(QStringLiteral("chkAskForSessionInfo"),
                                          QStringLiteral("Ask for session information when logging is started."),
                                          session);
    page.chkAllowSessionEdit = makeCheck(QStringLiteral("chkAllowSessionEdit"),
                                         QStringLiteral("Allow editing of session information during logging."),
                                         session);
    auto *sessionColumn = new QVBoxLayout(session);
    sessionColumn->addWidget(page.chkAskForSessionInfo);
    sessionColumn->addWidget(page.chkAllowSessionEdit);
    layout->addWidget(session);

    page.grpDefaultSettings = makeGroup(QStringLiteral("Default Settings."), page.pnl,
                                        QStringLiteral("grpDefaultSettings"));
    page.chkDefaultSettings = makeCheck(QStringLiteral("chkDefaultSettings"),
                                        QStringLiteral("Allow restoring of default settings."),
                                        page.grpDefaultSettings);
    page.btnDefaultSettings = new QPushButton(QStringLiteral("Restore Default Settings"), page.grpDefaultSettings);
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

TTableColorPage MakeTableColorPage(QWidget *parent)
{
    TTableColorPage page;
    page.pnl = makePage(QStringLiteral("pnlTableColor"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    const QString dbfs = QStringLiteral("dBFS.");
    const QString lufs = QStringLiteral("LUFS.");
    page.peak = makeColorRuleGroup(QStringLiteral("Peak Level Colour."), QStringLiteral("TablePeak"), dbfs, page.pnl);
    page.stMax = makeColorRuleGroup(QStringLiteral("Shortterm Maximum Colour."), QStringLiteral("TableSTMax"), lufs,
                                    page.pnl);
    page.stMin = makeColorRuleGroup(QStringLiteral("Shortterm Minimum Colour."), QStringLiteral("TableSTMin"), lufs,
                                    page.pnl);
    page.integrating = makeColorRuleGroup(QStringLiteral("Integrating Colour."), QStringLiteral("TableInt"), lufs,
                                          page.pnl);
    for (const TColorRuleGroup *rule : {&page.peak, &page.stMax, &page.stMin, &page.integrating})
        layout->addWidget(rule->grp);
    layout->addStretch();
    return page;
}

TChartIntPage MakeChartIntPage(QWidget *parent)
{
    TChartIntPage page;
    page.pnl = makePage(QStringLiteral("pnlChartInt"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    page.integrating = makeSeries(QStringLiteral("Integrating Graph."), QStringLiteral("Int"), page.pnl, layout);
    page.stMax = makeSeries(QStringLiteral("Shortterm Maximum Graph."), QStringLiteral("STMax"), page.pnl, layout);
    page.axis = makeAxis(QStringLiteral("Left"), page.pnl, layout);
    layout->addStretch();
    return page;
}

TChartPeakPage MakeChartPeakPage(QWidget *parent)
{
    TChartPeakPage page;
    page.pnl = makePage(QStringLiteral("pnlChartPeak"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    page.peak = makeSeries(QStringLiteral("Peak Level Graph."), QStringLiteral("Peak"), page.pnl, layout);
    page.axis = makeAxis(QStringLiteral("Right"), page.pnl, layout);
    layout->addStretch();
    return page;
}

TChartCursorsPage MakeChartCursorsPage(QWidget *parent)
{
    TChartCursorsPage page;
    page.pnl = makePage(QStringLiteral("pnlChartCursors"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    page.cursor1 = makeCursor(1, page.pnl, layout);
    page.cursor2 = makeCursor(2, page.pnl, layout);
    layout->addStretch();
    return page;
}

TPdfPage MakePdfPage(QWidget *parent)
{
    TPdfPage page;
    page.pnl = makePage(QStringLiteral("pnlPDF"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);

    QGroupBox *user = makeGroup(QStringLiteral("User Information."), page.pnl);
    page.editPDFHeadline = makeEdit(QStringLiteral("editPDFHeadline"), 0, 0, user);
    page.editPDFHeadline1 = makeEdit(QStringLiteral("editPDFHeadline1"), 0, 0, user);
    page.editPDFLogoPath = makeEdit(QStringLiteral("editPDFLogoPath"), 0, 0, user);
    page.btnPDFLogo = new QPushButton(QStringLiteral("..."), user);
    page.btnPDFLogo->setObjectName(QStringLiteral("btnPDFLogo"));
    page.btnPDFLogo->setFixedWidth(page.btnPDFLogo->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    page.memoPDFUserInfo = new QPlainTextEdit(user);
    page.memoPDFUserInfo->setObjectName(QStringLiteral("memoPDFUserInfo"));
    page.memoPDFUserInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    page.memoPDFUserInfo->setFixedHeight(page.memoPDFUserInfo->fontMetrics().lineSpacing() * 6 + 10);
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(page.editPDFLogoPath);
    logoRow->addWidget(page.btnPDFLogo);
    auto *form = new QFormLayout(user);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("Headline.:"), page.editPDFHeadline);
    form->addRow(QStringLiteral("Headline 1.:"), page.editPDFHeadline1);
    form->addRow(QStringLiteral("Logo.:"), logoRow);
    form->addRow(QStringLiteral("User Info.:"), page.memoPDFUserInfo);
    form->addRow(makeNote(QStringLiteral("The following data fields can be used for Headline and Headline1: %TITLE% , "
                                         "%NUMBER% , %NAME% , %FORMAT% , %TCSTART% and %TCEND%."),
                          user));
    layout->addWidget(user);

    QGroupBox *colours = makeGroup(QStringLiteral("Colour Setup."), page.pnl);
    page.lblPDFFontNormal = makeLabel(QString(), colours, QStringLiteral("lblPDFFontNormal"));
    page.imgPDFFontColourNormal = new TColorSwatch(QStringLiteral("imgPDFFontColourNormal"), colours);
    page.imgPDFOddColour = new TColorSwatch(QStringLiteral("imgPDFOddColour"), colours);
    page.imgPDFEvenColor = new TColorSwatch(QStringLiteral("imgPDFEvenColor"), colours);
    auto *font = new QHBoxLayout;
    font->addWidget(page.lblPDFFontNormal);
    font->addSpacing(12);
    font->addWidget(page.imgPDFFontColourNormal);
    font->addStretch();
    auto *rows = new QHBoxLayout;
    rows->addWidget(makeLabel(QStringLiteral("Odd.:"), colours));
    rows->addWidget(page.imgPDFOddColour);
    rows->addSpacing(12);
    rows->addWidget(makeLabel(QStringLiteral("Even.:"), colours));
    rows->addWidget(page.imgPDFEvenColor);
    rows->addStretch();
    auto *grid = new QFormLayout(colours);
    grid->setHorizontalSpacing(16);
    grid->addRow(QStringLiteral("Normal Font Style."), font);
    grid->addRow(QStringLiteral("Table Row Background Colour."), rows);
    layout->addWidget(colours);

    QGroupBox *chart = makeGroup(QStringLiteral("PDF Chart."), page.pnl);
    page.chkPDFChartSessionInfo = makeCheck(QStringLiteral("chkPDFChartSessionInfo"),
                                            QStringLiteral("Include session information in full page PDF chart."),
                                            chart);
    auto *chartColumn = new QVBoxLayout(chart);
    chartColumn->addWidget(page.chkPDFChartSessionInfo);
    layout->addWidget(chart);
    layout->addStretch();
    return page;
}

TCsvPage MakeCsvPage(QWidget *parent)
{
    TCsvPage page;
    page.pnl = makePage(QStringLiteral("pnlCSVFile"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    QGroupBox *group = makeGroup(QStringLiteral("CSV file options."), page.pnl);
    page.editCSVSeparationChar = makeEdit(QStringLiteral("editCSVSeparationChar"), 1, charWidth(group), group);
    page.editCSVDecimalSeparator = makeEdit(QStringLiteral("editCSVDecimalSeparator"), 1, charWidth(group), group);
    page.chkCSVCR = makeCheck(QStringLiteral("chkCSVCR"), QStringLiteral("Use carriage return."), group);
    page.chkCSVLF = makeCheck(QStringLiteral("chkCSVLF"), QStringLiteral("Use Linefeed."), group);
    page.chkCSVIncludeSessionInfo = makeCheck(QStringLiteral("chkCSVIncludeSessionInfo"),
                                              QStringLiteral("Include session information."), group);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Separation character.:"), page.editCSVSeparationChar);
    form->addRow(QStringLiteral("Decimal separator.:"), page.editCSVDecimalSeparator);
    form->addRow(page.chkCSVCR);
    form->addRow(page.chkCSVLF);
    form->addRow(page.chkCSVIncludeSessionInfo);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

TTimecodePage MakeTimecodePage(QWidget *parent)
{
    TTimecodePage page;
    page.pnl = makePage(QStringLiteral("pnlTC"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);

    QGroupBox *source = makeGroup(QStringLiteral("Timecode Source."), page.pnl);
    page.rdoInstrumentTime = new QRadioButton(QStringLiteral("Instrument Time."), source);
    page.rdoInstrumentTime->setObjectName(QStringLiteral("rdoInstrumentTime"));
    page.rdoLocalPCTime = new QRadioButton(QStringLiteral("Local Computer Time."), source);
    page.rdoLocalPCTime->setObjectName(QStringLiteral("rdoLocalPCTime"));
    auto *sourceColumn = new QVBoxLayout(source);
    sourceColumn->addWidget(page.rdoInstrumentTime);
    sourceColumn->addWidget(page.rdoLocalPCTime);
    sourceColumn->addWidget(makeNote(
        QStringLiteral("If \"Instrument Time\" is selected, the timecode used is either the LTC, a free running "
                       "timecode or the internal realtime clock selected on the instrument, otherwise the local "
                       "computer time is used."),
        source));
    layout->addWidget(source);

    QGroupBox *rtc = makeGroup(QStringLiteral("Instrument RTC."), page.pnl);
    page.chkEnableSyncRTC = makeCheck(QStringLiteral("chkEnableSyncRTC"),
                                      QStringLiteral("Synchronize instrument realtime clock."), rtc);
    auto *rtcColumn = new QVBoxLayout(rtc);
    rtcColumn->addWidget(page.chkEnableSyncRTC);
    rtcColumn->addWidget(makeNote(QStringLiteral("Activating this option will synchronize the instrument realtime "
                                                 "clock with the PC clock when connecting to the instrument."),
                                  rtc));
    layout->addWidget(rtc);

    QGroupBox *control = makeGroup(QStringLiteral("Timecode Control."), page.pnl);
    page.chkEnableAdvancedTC = makeCheck(QStringLiteral("chkEnableAdvancedTC"),
                                         QStringLiteral("Enable Advanced TimeCode Control."), control);
    auto *controlColumn = new QVBoxLayout(control);
    controlColumn->addWidget(page.chkEnableAdvancedTC);
    // Two blanks before "logging", as the text has always read.
    controlColumn->addWidget(makeNote(QStringLiteral("Activating this option will make it possible to have the  "
                                                     "logging start and stop at specific timecodes."),
                                      control));
    layout->addWidget(control);
    layout->addStretch();
    return page;
}

QWidget *MakeAdvancedPage(QWidget *parent)
{
    return makePage(QStringLiteral("pnlAdvanced"), parent);
}

TDataSelectPage MakeDataSelectPage(QWidget *parent, const QStringList &items)
{
    TDataSelectPage page;
    page.pnl = makePage(QStringLiteral("pnlDataSelect"), parent);
    QVBoxLayout *layout = pageLayout(page.pnl);
    QGroupBox *group = makeGroup(QStringLiteral("Visible Data Fields."), page.pnl);
    page.chkListDataTypes = new QListWidget(group);
    page.chkListDataTypes->setObjectName(QStringLiteral("chkListDataTypes"));
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, page.chkListDataTypes);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    page.btnDefaultDataTypes = new QPushButton(QStringLiteral("Default"), group);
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

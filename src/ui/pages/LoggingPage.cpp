/*
 * Builds the logging page's buttons, status picture, timecode, four information grids and live
 * chart, and wraps them in a scrolling page. After construction, applyState() enables and captions
 * the buttons for each GUI state. setStartButton() and showConfiguration() store what they show,
 * so that retranslate() can write the Start caption and the configuration code names again in a
 * new language. Every caption change goes through setButton(), which gives the whole window its
 * mnemonics anew. A 500 ms timer makes the timecode and the status picture blink together until
 * setBlinking(false) stops it.
 */
#include "ui/pages/LoggingPage.h"

#include "settings/DataSelection.h"
#include "settings/MainGuiState.h"
#include "text/MessageCatalogue.h"
#include "ui/charts/LiveChart.h"
#include "ui/pages/PageLabels.h"
#include "ui/pages/ShownCodeNames.h"
#include "ui/platform/Mnemonics.h"
#include "ui/widgets/Pictures.h"
#include "ui/widgets/ScrollingPage.h"
#include "ui/widgets/StringGrid.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the common look of the three session buttons: text beside a 24-pixel icon, at least 140
// pixels wide and always drawn raised.
QToolButton *speedButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(24, 24));
    button->setMinimumWidth(140);
    button->setAutoRaise(false);
    return button;
}

// Sets the caption and icon together, so a button's picture always matches its words.
void setButton(QToolButton *button, const QString &caption, TLoggingGlyph glyph)
{
    button->setText(caption);
    button->setIcon(LoggingGlyph(glyph));
    // The new caption needs a letter that no other control of the window holds.
    Mnemonics::assign(*button->window());
}

} // namespace

// The language callback is read each time a caption is built, so captions always follow the
// current language rather than the one at construction.
TLoggingPage::TLoggingPage(TChartOptions &chartOptions, std::function<int()> language, QWidget *parent)
    : QWidget(parent)
    , m_language(language)
{
    setObjectName(QStringLiteral("tabLogging"));

    btnConnect = speedButton(QStringLiteral("btnConnect"), this);
    btnStartLog = speedButton(QStringLiteral("btnStartLog"), this);
    btnStopLog = speedButton(QStringLiteral("btnStopLog"), this);
    chkAutoStart = new QCheckBox(this);
    chkAutoStart->setObjectName(QStringLiteral("chkAutoStart"));

    imgStat = new QLabel(this);
    imgStat->setObjectName(QStringLiteral("imgStat"));
    imgStat->setFixedSize(32, 32);
    imgStat->setAlignment(Qt::AlignCenter);
    // Hidden until a GUI state or blinking shows it, so no status picture appears before the first
    // connection.
    imgStat->hide();

    lblTimeCode = new QLabel(QStringLiteral("00:00:00:00"), this);
    lblTimeCode->setObjectName(QStringLiteral("lblTimeCode"));
    // Fixed-width digits make every timecode the same width, which the minimum width below depends
    // on.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSize(22);
    digits.setBold(true);
    lblTimeCode->setFont(digits);
    // Blinking must not make the buttons beside it jump.
    lblTimeCode->setMinimumWidth(QFontMetrics(digits).horizontalAdvance(QStringLiteral("00:00:00:00")) + 8);
    lblTimeCode->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnConnect);
    buttons->addWidget(btnStartLog);
    buttons->addWidget(btnStopLog);
    buttons->addSpacing(12);
    buttons->addWidget(chkAutoStart);
    buttons->addStretch(1);
    buttons->addWidget(imgStat);
    buttons->addWidget(lblTimeCode);
    // Keeps the row's height while the picture and the timecode blink.
    buttons->addStrut(36);

    sgSessionInfo = new InformationGrid(TInfoGridKind::SessionInfo, this);
    sgSessionInfo->setObjectName(QStringLiteral("sgSessionInfo"));
    sgInstrumentInfo = new InformationGrid(TInfoGridKind::InstrumentInfo, this);
    sgInstrumentInfo->setObjectName(QStringLiteral("sgInstrumentInfo"));
    sgLoudnessCFG = new InformationGrid(TInfoGridKind::LoudnessCFG, this);
    sgLoudnessCFG->setObjectName(QStringLiteral("sgLoudnessCFG"));
    sgLoudnessData = new InformationGrid(TInfoGridKind::LoudnessData, this);
    sgLoudnessData->setObjectName(QStringLiteral("sgLoudnessData"));

    // Fixed vertical policy keeps the grids at their own height and leaves the spare height to the
    // chart, which has stretch 1.
    for (InformationGrid *grid : {sgSessionInfo, sgInstrumentInfo, sgLoudnessCFG, sgLoudnessData})
        grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *left = new QVBoxLayout;
    left->addWidget(sgInstrumentInfo);
    left->addWidget(sgSessionInfo);
    left->addStretch(1);
    auto *grids = new QHBoxLayout;
    grids->addLayout(left, 1);
    // Aligned to the top, so the two right-hand grids do not centre themselves beside the taller
    // left column.
    grids->addWidget(sgLoudnessCFG, 1, Qt::AlignTop);
    grids->addWidget(sgLoudnessData, 1, Qt::AlignTop);
    // Tab reads the grids as the eye does: the instrument's above the session's.
    setTabOrder(chkAutoStart, sgInstrumentInfo);
    setTabOrder(sgInstrumentInfo, sgSessionInfo);

    ChartLogging = new TLiveChart(chartOptions, std::move(language), this);

    // A window too small for the grids and a readable chart scrolls the page.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("tabLoggingContent"));
    auto *page = new QVBoxLayout(content);
    page->addLayout(buttons);
    page->addLayout(grids);
    page->addWidget(ChartLogging, 1);
    ScrollingPage::wrap(this, content)->setObjectName(QStringLiteral("scrollLogging"));

    tmrBlink = new QTimer(this);
    tmrBlink->setObjectName(QStringLiteral("tmrBlink"));
    tmrBlink->setInterval(500);
    // Both widgets take the timecode's new visibility, so they flip in step: hidden for 500 ms,
    // shown for 500 ms, one cycle a second.
    connect(tmrBlink, &QTimer::timeout, this, [this] {
        const bool bVisible = !lblTimeCode->isVisible();
        lblTimeCode->setVisible(bVisible);
        imgStat->setVisible(bVisible);
    });
}

void TLoggingPage::showConnectButton(bool bConnected)
{
    setButton(btnConnect, Catalogue::Text(bConnected ? Catalogue::Disconnect : Catalogue::Connect, m_language()),
              bConnected ? TLoggingGlyph::Disconnect : TLoggingGlyph::Connect);
}

// Stopping also shows both widgets, because the timer can stop during a hidden half-cycle.
void TLoggingPage::setBlinking(bool bOn)
{
    if (bOn) {
        tmrBlink->start();
        return;
    }
    tmrBlink->stop();
    lblTimeCode->setVisible(true);
    imgStat->setVisible(true);
}

// Any state not listed, and anything a state's branch leaves alone, keeps what the previous state
// set.
void TLoggingPage::applyState(int iState, bool bPauseAvailable)
{
    switch (iState) {
    case gsNotConnected:
        sgSessionInfo->setEditable(false);
        btnConnect->setEnabled(true);
        showConnectButton(false);
        btnStartLog->setEnabled(false);
        setStartButton(Catalogue::StartLogging);
        btnStopLog->setEnabled(false);
        imgStat->setVisible(false);
        break;
    case gsConnected:
        sgSessionInfo->setEditable(false);
        btnConnect->setEnabled(true);
        showConnectButton(true);
        btnStartLog->setEnabled(true);
        setStartButton(Catalogue::StartLogging);
        btnStopLog->setEnabled(false);
        showStatusPicture(TLoggingGlyph::StatusStop);
        imgStat->setVisible(true);
        break;
    case gsLogging:
        // Without pause support the Start button is disabled while logging, so a running session
        // cannot be started again.
        if (bPauseAvailable)
            setStartButton(Catalogue::PauseLogging);
        else
            btnStartLog->setEnabled(false);
        showStatusPicture(TLoggingGlyph::StatusPlay);
        imgStat->setVisible(true);
        btnStopLog->setEnabled(true);
        break;
    // Every button is disabled, and the caption goes back to Start, so a later state does not
    // inherit a Pause caption.
    case gsNoDatabase:
        for (QToolButton *button : {btnConnect, btnStartLog, btnStopLog})
            button->setEnabled(false);
        setStartButton(Catalogue::StartLogging);
        break;
    // Only Connect is enabled; Start and Stop wait for a connection state.
    case gsDatabaseOpen:
        btnConnect->setEnabled(true);
        break;
    default:
        break;
    }
}

void TLoggingPage::retranslate(int iLNG, const TDataOptions &dataOptions, bool bConnected)
{
    // All texts here come from iLNG rather than m_language, which the other methods read.
    const auto text = [iLNG](int entry) { return Catalogue::Text(entry, iLNG); };
    chkAutoStart->setText(text(Catalogue::TimecodeControlled));
    btnConnect->setText(text(bConnected ? Catalogue::Disconnect : Catalogue::Connect));
    // While a session runs the Start button pauses or resumes; it keeps saying so.
    btnStartLog->setText(text(m_iStartCaptionEntry));
    btnStopLog->setText(text(Catalogue::StopLogging));

    sgLoudnessCFG->setTitle(text(Catalogue::LoudnessConfiguration));
    PageLabels::WriteConfiguration(*sgLoudnessCFG, 1, iLNG);
    // Shows the stored raw values again, so their code names appear in the new language.
    showConfiguration(m_configurationValues);

    sgLoudnessData->setTitle(text(Catalogue::InstrumentData));
    sgLoudnessData->setLabel(1, Catalogue::TimeCodeLabel, iLNG);
    // Row 1 holds the timecode label, and the chosen live rows follow from row 2.
    int row = 2;
    for (const DataSelection::TLiveRow &live : DataSelection::LiveRows(dataOptions))
        sgLoudnessData->setLabel(row++, live.iLabelEntry, iLNG);
    // With three live rows the labels fill rows 2 to 4 and row ends at 5, so column 0 is cleared
    // from row 5 to the last. Labels of fields that are no longer chosen disappear this way.
    sgLoudnessData->clearColumn(0, row, sgLoudnessData->rowCount() - 1);

    sgSessionInfo->setTitle(text(Catalogue::SessionInformation));
    // Rows 1 to 5 take the session labels in this order; row 0 is the title.
    PageLabels::Write(*sgSessionInfo, 1,
                      {Catalogue::ShowTitleLabel, Catalogue::ShowNumberLabel, Catalogue::OperatorNameLabel,
                       Catalogue::FormatLabel, Catalogue::NotesLabel},
                      iLNG);

    sgInstrumentInfo->setTitle(text(Catalogue::InstrumentInformation));
}

// Value i goes to column 1 of row i + 1, beside the label that WriteConfiguration() wrote from row
// 1. For example, values[0] lands beside the peak mode label. Extra values beyond the grid's rows
// are not guarded against here.
void TLoggingPage::showConfiguration(const QStringList &values)
{
    m_configurationValues = values;
    const QStringList shown = ShownCodeNames::texts(values, m_language());
    for (int row = 1; row <= int(shown.size()); ++row)
        sgLoudnessCFG->setCell(1, row, shown.at(row - 1));
}

// The entry is kept for retranslate(). Only PauseLogging takes the pause picture; every other
// entry shows play.
void TLoggingPage::setStartButton(int iEntry)
{
    m_iStartCaptionEntry = iEntry;
    setButton(btnStartLog, Catalogue::Text(iEntry, m_language()),
              iEntry == Catalogue::PauseLogging ? TLoggingGlyph::Pause : TLoggingGlyph::Play);
}

void TLoggingPage::showStatusPicture(TLoggingGlyph glyph)
{
    // The pixmap is rendered at the label's fixed 32 x 32 size.
    imgStat->setPixmap(LoggingGlyph(glyph).pixmap(imgStat->size()));
}

// Returns false when the box is offered, or was already unchecked. Only a checked box that is
// being hidden is unchecked and reported.
bool TLoggingPage::offerTimecodeControl(bool bOffered)
{
    chkAutoStart->setVisible(bOffered);
    if (bOffered || !chkAutoStart->isChecked())
        return false;
    chkAutoStart->setChecked(false);
    return true;
}

// Maps each glyph to its picture. A value outside the enumeration falls through to an empty icon.
QIcon LoggingGlyph(TLoggingGlyph glyph)
{
    using Pictures::TPicture;
    switch (glyph) {
    case TLoggingGlyph::Connect:
        return Pictures::icon(TPicture::Connect);
    case TLoggingGlyph::Disconnect:
        return Pictures::icon(TPicture::Disconnect);
    case TLoggingGlyph::Play:
        return Pictures::icon(TPicture::Play);
    case TLoggingGlyph::Pause:
        return Pictures::icon(TPicture::Pause);
    case TLoggingGlyph::StatusPlay:
        return Pictures::icon(TPicture::StatusPlay);
    case TLoggingGlyph::StatusPause:
        return Pictures::icon(TPicture::StatusPause);
    case TLoggingGlyph::StatusStop:
        return Pictures::icon(TPicture::StatusStop);
    }
    return {};
}

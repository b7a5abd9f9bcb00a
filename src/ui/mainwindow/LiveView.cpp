/*
 * The constructor connects each controller report the page shows, either straight to a page widget
 * or to a method here, and hands the controller the session-end check. A sample takes one path:
 * its values go into the loudness grid first, and only a sample with a timecode also reaches the
 * chart and the timecode label. When a session starts, the grids are shown, and the chart is
 * cleared before it gets the new setup's scale and profile. The session's texts travel in the
 * fixed order of sessionTexts, both into the grid and back out of it.
 */
#include "ui/mainwindow/LiveView.h"

#include "browse/SessionTexts.h"
#include "capture/LoggingController.h"
#include "instrument/InstrumentInfoRows.h"
#include "settings/DataSelection.h"
#include "settings/SettingsFile.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "text/SessionTextCleaning.h"
#include "ui/charts/LiveChart.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/pages/LoggingPage.h"
#include "verdict/LoudnessProfiles.h"

#include <QLabel>

#include <initializer_list>

using DialogSeam::TMsgDlgType;

namespace {

// Rows of the live session grid, after the title row.
constexpr int kSessionInfoRows = 5;

// Grid rows 1 to 5 in this order. sessionEndCheck compares against it and writes back in the same
// order, so both change together.
QStringList sessionTexts(const TSessionInfo &session)
{
    return {session.sShowTitle, session.sShowNumber, session.sOperatorName, session.sFormat, session.sNotes};
}

} // namespace

LiveView::LiveView(QWidget &window, TLoggingPage &page, TLoggingController &controller, const TSettings &settings)
    : QObject(&window)
    , m_window(window)
    , m_page(page)
    , m_controller(controller)
    , m_settings(settings)
{
    using C = TLoggingController;
    C *c = &controller;
    connect(c, &C::instrumentGridRefreshRequested, this, &LiveView::refreshInstrumentInfo);
    // The picture is passed on as an int, and showStatusPicture turns it back into the
    // controller's enum.
    connect(c, &C::statusPictureRequested, this, [this](C::StatusPicture picture) { showStatusPicture(int(picture)); });
    connect(c, &C::blinkingRequested, &page, &TLoggingPage::setBlinking);
    connect(c, &C::timeCodeTextChanged, page.lblTimeCode, &QLabel::setText);
    connect(c, &C::timeCodeLabelShowRequested, page.lblTimeCode, &QWidget::show);
    connect(c, &C::startButtonCaptionRequested, &page, &TLoggingPage::setStartButton);
    connect(c, &C::liveValuesUpdated, this, &LiveView::showLoudnessData);
    connect(c, &C::sessionStarted, this, &LiveView::sessionStarted);
    // The controller calls this with the session that is ending, and the check edits that object
    // in place.
    c->setSessionEndCheck([this](TSessionInfo &session) { sessionEndCheck(session); });
}

void LiveView::showStatusPicture(int picture)
{
    using P = TLoggingController::StatusPicture;
    // Only Play and Pause have glyphs of their own; every other value, Stop included, shows the
    // stop glyph.
    const TLoggingGlyph glyph = P(picture) == P::Play    ? TLoggingGlyph::StatusPlay
                                : P(picture) == P::Pause ? TLoggingGlyph::StatusPause
                                                         : TLoggingGlyph::StatusStop;
    m_page.showStatusPicture(glyph);
}

void LiveView::refreshInstrumentInfo()
{
    InformationGrid *grid = m_page.sgInstrumentInfo;
    grid->setTitle(Catalogue::Text(Catalogue::InstrumentInformation, m_settings.iLNG));
    const QList<TInfoGridRow> rows = UpdateSGInstrumentInfo(m_settings.rActiveNetworkCFG, m_settings.TCCtrl,
                                                            m_settings.iLNG, grid->cell(1, 4));
    // Row 0 is the title, so entry i goes to row i + 1. For example, three entries fill the labels
    // in column 0 and the values in column 1 of rows 1 to 3, and later rows keep what they held.
    for (int row = 1; row <= int(rows.size()); ++row) {
        grid->setCell(0, row, rows.at(row - 1).sLabel);
        grid->setCell(1, row, rows.at(row - 1).sValue);
    }
    // The status cell is changed only when ShownLoggingStatus gives a value; otherwise it keeps
    // its earlier status.
    if (const std::optional<TLoggingStatus> status = ShownLoggingStatus(m_settings.rActiveNetworkCFG.iLoggingStatus))
        grid->setCellStatus(1, kInstrumentStatusRow, *status);
}

void LiveView::showSessionTexts(const TSessionInfo &session)
{
    const QStringList texts = sessionTexts(session);
    // texts always has kSessionInfoRows entries, so at(row - 1) stays in range.
    for (int row = 1; row <= kSessionInfoRows; ++row)
        m_page.sgSessionInfo->setCell(1, row, texts.at(row - 1));
}

void LiveView::showConfiguration(const TSessionInfo &session)
{
    m_page.showConfiguration(SessionTexts::ConfigurationValues(session.rLoudnessSetup, m_settings.iLNG));
}

void LiveView::writeLoudnessDataValues(const TLoudnessData &data)
{
    InformationGrid *grid = m_page.sgLoudnessData;
    const int lastRow = grid->rowCount() - 1;
    // Without a timecode, column 1 is emptied from row 1 to the last row, and the labels in column
    // 0 stay.
    if (data.sTimeCode.isEmpty()) {
        grid->clearColumn(1, 1, lastRow);
        return;
    }
    grid->setCell(1, 1, data.sTimeCode);
    // Row 1 holds the timecode, and the chosen values follow from row 2 in LiveRows order. For
    // example, with 10 rows (lastRow 9) and 4 chosen values, rows 2 to 5 are filled and rows 6 to
    // 9 are cleared, so no earlier value lingers after the choice shrinks.
    int row = 2;
    for (const DataSelection::TLiveRow &live : DataSelection::LiveRows(m_settings.DataOptions))
        grid->setCell(1, row++, DataSelection::LiveValueText(live.kind, data));
    grid->clearColumn(1, row, lastRow);
}

void LiveView::showLoudnessData(const TLoudnessData &data)
{
    writeLoudnessDataValues(data);
    // The chart and the label never get a sample without a timecode.
    if (data.sTimeCode.isEmpty())
        return;
    m_page.ChartLogging->AddSample(data);
    m_page.lblTimeCode->setText(data.sTimeCode);
}

void LiveView::clearConnection()
{
    // An empty sample clears the grid's value column, so no figure of the last connection stays.
    writeLoudnessDataValues(TLoudnessData());
    m_page.lblTimeCode->clear();
    m_page.ChartLogging->Clear();
}

void LiveView::sessionStarted(const TSessionInfo &session)
{
    showConfiguration(session);
    for (QWidget *shown :
         std::initializer_list<QWidget *>{m_page.sgSessionInfo, m_page.sgInstrumentInfo, m_page.sgLoudnessData,
                                          m_page.sgLoudnessCFG, m_page.lblTimeCode})
        shown->setVisible(true);
    // The chart is cleared before its settings are applied, so the new session starts empty on its
    // own setup's scale.
    m_page.ChartLogging->Clear();
    refreshChartSettings();
    m_page.ChartLogging->ShowAxesAndLegend();
}

void LiveView::refreshChartSettings()
{
    // Reads the controller's current session, so called before a session has started it shows
    // whatever setup that object still holds.
    const TSessionInfo &session = m_controller.rSessionInfo();
    m_page.ChartLogging->RefreshSettings(session.rLoudnessSetup.iScaleMode, m_settings.iLNG);
    m_page.ChartLogging->ShowProfile(LoudnessProfiles::stationDefault(m_settings), session.rLoudnessSetup);
}

void LiveView::sessionEndCheck(TSessionInfo &session)
{
    InformationGrid *grid = m_page.sgSessionInfo;
    QStringList edited;
    for (int row = 1; row <= kSessionInfoRows; ++row)
        edited << grid->cell(1, row);
    // If nothing was edited, the session is left as it is and the operator is not asked.
    if (edited == sessionTexts(session))
        return;
    const int iLNG = m_settings.iLNG;
    if (ShowMessageDialog(&m_window, Catalogue::Text(Catalogue::SessionInfoChanged, iLNG), TMsgDlgType::Confirmation,
                          DialogSeam::mbYes | DialogSeam::mbNo, iLNG)
        != DialogSeam::mbYes)
        return;
    // An empty title becomes the unnamed-session text, the same as when logging starts.
    if (edited.first().isEmpty())
        edited.first() = Catalogue::Text(Catalogue::UnnamedSession, iLNG);
    bool bClean = true;
    for (int row = 1; row <= kSessionInfoRows; ++row) {
        // The call comes before &&, so every row is checked even after one fails, and the grid
        // gets each text after its check.
        bClean = VerifyStringField(edited[row - 1]) && bClean;
        grid->setCell(1, row, edited.at(row - 1));
    }
    // A single error covers all rows, and the texts are still taken into the session.
    if (!bClean)
        ShowMessageDialog(&m_window, IllegalCharacterMessage(iLNG), TMsgDlgType::Error, DialogSeam::mbOK, iLNG);
    session.sShowTitle = edited.at(0);
    session.sShowNumber = edited.at(1);
    session.sOperatorName = edited.at(2);
    session.sFormat = edited.at(3);
    session.sNotes = edited.at(4);
}

/*
 * Shows hints over four grids of the database page as the mouse moves, and follows the mouse with
 * the keyboard focus. The constructor turns on mouse tracking and installs this object as the
 * event filter of each grid's viewport, so every move reaches eventFilter. eventFilter asks hintAt
 * for the text under the pointer, and showHint shows it as a tooltip in a fixed-pitch block. The
 * SessionHints functions build the texts for the instrument row and the statistics rows. A press
 * on a statistics row remembers its timecode, and a double-click then emits it through
 * timeCodePicked.
 */
#include "ui/pages/SessionBrowserHints.h"

#include "browse/SessionListModel.h"
#include "settings/InstrumentDescription.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/SessionDataDelegate.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QToolTip>

namespace {

// Instrument hint parts are cut to this many characters.
constexpr int kHintPartLength = 10;
// The statistics grid's timecode column.
constexpr int kTimeCodeColumn = 2;
// The configuration grid's instrument row.
constexpr int kInstrumentRow = 1;

// Hints show their lines as they are, in a fixed-pitch font; a "<" in a session's
// title is a character, not markup.
QString hintMarkup(const QString &sText)
{
    // The text is escaped before it is wrapped, so markup characters show as typed; the pre block
    // keeps the line breaks and the padding that line up the labels.
    return QStringLiteral("<pre style=\"font-family:'Liberation Mono',monospace; font-size:10pt\">%1</pre>")
        .arg(sText.toHtmlEscaped());
}

} // namespace

namespace SessionHints {

QString InstrumentHint(const QString &sInstrument, int iLNG)
{
    const InstrumentDescription description = InstrumentDescription::read(sInstrument);
    // An empty hint makes showHint hide the tooltip, so an unknown instrument shows nothing.
    if (description.isUnknown())
        return {};
    // For example, a part of thirteen characters keeps only its first ten.
    const auto part = [](const QString &sPart) { return sPart.left(kHintPartLength); };
    const auto line = [iLNG](int entry, const QString &value) {
        // Each line is the label, the value and two trailing spaces; joining the lines with
        // newlines gives six lines.
        return Catalogue::Text(entry, iLNG) + value + QStringLiteral("  ");
    };
    // The hint shows the FPGA version before the MCU version.
    return QStringList{line(Catalogue::AlignedInstrumentTypeLabel, part(description.sTypeName)),
                       line(Catalogue::HardwareIdLabel, part(description.sTypeNo)),
                       line(Catalogue::AlignedSerialNumberLabel, part(description.sSerialNo)),
                       line(Catalogue::SoftwarePackageLabel, part(description.sSoftwarePackage)),
                       line(Catalogue::FpgaVersionLabel, part(description.sFpgaVersion)),
                       line(Catalogue::McuVersionLabel, part(description.sMcuVersion))}
        .join(QLatin1Char('\n'));
}

QString StatisticHint(const QString &sTimeCode, int iLNG)
{
    return sTimeCode.isEmpty() ? QString() : Catalogue::Text(Catalogue::TimeCodeLabel, iLNG) + sTimeCode;
}

} // namespace SessionHints

TSessionBrowserHints::TSessionBrowserHints(TDatabasePage &page, std::function<int()> language,
                                           std::function<QString()> instrument, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_language(std::move(language))
    , m_instrument(std::move(instrument))
{
    // Without mouse tracking, MouseMove would arrive only while a button is held. The viewport,
    // not the view, receives the mouse events.
    for (QTableView *grid : std::initializer_list<QTableView *>{page.sgSessions, page.sgDBLoudnessConfig,
                                                                page.sgDBLoudnessMax, page.sgDBData}) {
        grid->viewport()->setMouseTracking(true);
        grid->viewport()->installEventFilter(this);
    }
}

QString TSessionBrowserHints::statisticTimeCodeAt(const QPoint &at) const
{
    QTableView *grid = m_page.sgDBLoudnessMax;
    const int row = grid->rowAt(at.y());
    // rowAt gives -1 below the last row, and row 0 is never read for a timecode, so both give an
    // empty timecode and no statistic hint.
    if (row <= 0)
        return {};
    return grid->model()->index(row, kTimeCodeColumn).data().toString();
}

QString TSessionBrowserHints::hintAt(QTableView *grid, const QPoint &at) const
{
    const int iLNG = m_language();
    const int row = grid->rowAt(at.y());
    if (grid == m_page.sgSessions)
        return row < 0 ? QString() : m_page.sessionList->hintText(row);
    // A value the grid shows shortened is shown whole, before what the hint tells of it.
    if (grid == m_page.sgDBLoudnessConfig) {
        // Only the instrument row gets the instrument hint; any other row shows its shortened
        // value whole, or nothing.
        if (row != kInstrumentRow)
            return m_page.sgDBLoudnessConfig->shortenedTextAt(at);
        return SessionHints::InstrumentHint(m_instrument(), iLNG);
    }
    if (grid == m_page.sgDBLoudnessMax) {
        const QString sWhole = m_page.sgDBLoudnessMax->shortenedTextAt(at);
        const QString sHint = SessionHints::StatisticHint(statisticTimeCodeAt(at), iLNG);
        // The newline is added only when both parts exist: one empty part leaves the other alone,
        // and two empty parts hide the hint.
        return sWhole.isEmpty() || sHint.isEmpty() ? sWhole + sHint : sWhole + QLatin1Char('\n') + sHint;
    }
    // The data grid is recognised by its delegate type rather than by name.
    if (const auto *data = qobject_cast<const TSessionDataDelegate *>(grid->itemDelegate()); data && row >= 0)
        return data->gapHint(row);
    return {};
}

void TSessionBrowserHints::showHint(QTableView *grid, const QPoint &at, const QString &sText)
{
    if (sText.isEmpty()) {
        m_sHint.clear();
        QToolTip::hideText();
        return;
    }
    // The same text is not shown again, so the tooltip stays put while the pointer moves within
    // one cell.
    if (sText == m_sHint)
        return;
    m_sHint = sText;
    QToolTip::showText(grid->viewport()->mapToGlobal(at), hintMarkup(sText), grid->viewport());
}

bool TSessionBrowserHints::eventFilter(QObject *watched, QEvent *event)
{
    auto *viewport = qobject_cast<QWidget *>(watched);
    // Only a viewport whose parent is a table view is handled; any other object passes through
    // untouched.
    auto *grid = viewport ? qobject_cast<QTableView *>(viewport->parentWidget()) : nullptr;
    if (!grid)
        return false;

    switch (event->type()) {
    case QEvent::Enter:
        if (grid == m_page.sgSessions || grid == m_page.sgDBData)
            grid->setFocus(Qt::MouseFocusReason);
        // A current cell in column 0 moves to column 1 of the first row, but only when the grid
        // has rows.
        if (grid == m_page.sgDBData && grid->currentIndex().column() == 0 && grid->model()->rowCount() > 0)
            grid->setCurrentIndex(grid->model()->index(0, 1));
        break;
    case QEvent::Leave:
        showHint(grid, {}, {});
        break;
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        showHint(grid, at, hintAt(grid, at));
        break;
    }
    case QEvent::ToolTip:
        // The hints are shown as the mouse moves, not after the platform's delay.
        return true;
    case QEvent::MouseButtonPress:
        if (grid == m_page.sgDBLoudnessMax)
            m_sTCHighlight = statisticTimeCodeAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonDblClick:
        if (grid == m_page.sgDBLoudnessMax && !m_sTCHighlight.isEmpty())
            emit timeCodePicked(m_sTCHighlight);
        break;
    default:
        break;
    }
    // False lets each grid still handle every event except ToolTip.
    return false;
}

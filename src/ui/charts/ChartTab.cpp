/*
 * Builds one chart tab. The constructor copies the session into a shared pointer and makes the
 * TSessionChart on that copy. It puts the chart in a margined sheet inside a scrolling page and
 * makes the Export button a child of the chart. An event filter on the chart keeps the button in
 * place on each resize. UpdateStrings sets the button's caption and passes the language on to the
 * chart.
 */
#include "ui/charts/ChartTab.h"

#include "store/LoadedSession.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/charts/SessionChart.h"
#include "ui/widgets/Pictures.h"
#include "ui/widgets/ScrollingPage.h"

#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kSheetMargin = 8;
constexpr QSize kExportButtonSize(120, 33);
constexpr int kExportButtonMargin = 8;

} // namespace

TChartTab::TChartTab(int iTabId, const TLoadedSession &session, TSessionTexts texts, TChartOptions &options,
                     std::function<int()> language, QWidget *parent)
    : QWidget(parent)
    , m_iTabId(iTabId)
    , m_session(std::make_shared<const TLoadedSession>(session))
    , m_texts(std::move(texts))
{
    // Read before `language` is moved into the chart on the next line; the first captions need it.
    const int iLNG = language();
    m_chart = new TSessionChart(m_session, options, std::move(language), this);
    // A sheet lower than the chart needs for readable curves scrolls.
    auto *sheet = new QWidget;
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(kSheetMargin, kSheetMargin, kSheetMargin, kSheetMargin);
    sheetLayout->addWidget(m_chart);
    ScrollingPage::wrap(this, sheet);
    // A tab made active gives the keys to its chart.
    setFocusProxy(m_chart);

    m_btnChartExport = new QToolButton(m_chart);
    m_btnChartExport->setObjectName(QStringLiteral("btnChartExport"));
    m_btnChartExport->setFixedSize(kExportButtonSize);
    m_btnChartExport->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_btnChartExport->setIcon(Pictures::icon(Pictures::TPicture::PDF));
    m_btnChartExport->setIconSize(QSize(24, 24));
    // The tag carries the same id as tabId.
    m_btnChartExport->setProperty("tag", iTabId);
    // The signal names this tab, so the receiver knows whose chart to export.
    connect(m_btnChartExport, &QToolButton::clicked, this, [this] { emit exportMenuRequested(this); });
    // Anchored to the chart's top right corner.
    m_chart->installEventFilter(this);
    // Placed once now; every later resize of the chart moves it again through eventFilter.
    placeExportButton();
    UpdateStrings(iLNG);
}

TChartTab::~TChartTab() = default;

void TChartTab::UpdateStrings(int iLNG)
{
    m_btnChartExport->setText(Catalogue::Text(Catalogue::Export, iLNG));
    m_chart->UpdateStrings(iLNG);
}

bool TChartTab::eventFilter(QObject *watched, QEvent *event)
{
    // Only the chart's resizes are acted on. Every event is still passed on, never swallowed.
    if (watched == m_chart && event->type() == QEvent::Resize)
        placeExportButton();
    return QWidget::eventFilter(watched, event);
}

void TChartTab::placeExportButton()
{
    // A chart 800 wide and a button 120 wide put the button at x = 800 - 8 - 120 = 672, y = 8.
    m_btnChartExport->move(m_chart->width() - kExportButtonMargin - m_btnChartExport->width(), kExportButtonMargin);
}

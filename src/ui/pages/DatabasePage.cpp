/*
 * Builds the database page's widgets and lays them out, in an order that matters: the buttons, the
 * session list and the grids come first, and the two menus last, because they hang on sgSessions
 * and btnExport. Which commands are enabled depends on two flags, m_bDatabaseOpen and
 * m_bSessionCommandsBusy. applyState and setSessionCommandsBusy each set one of them, and both
 * then let enableSessionCommands decide. retranslate writes every caption and grid label for a
 * language and for the chosen data fields. It then puts the data side back to gsNoSessionData with
 * an empty sample grid.
 */
#include "ui/pages/DatabasePage.h"

#include "browse/SessionDataModel.h"
#include "browse/SessionListModel.h"
#include "settings/ColorMath.h"
#include "settings/ColorText.h"
#include "settings/DataSelection.h"
#include "settings/MainGuiState.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/pages/PageLabels.h"
#include "ui/pages/SealMark.h"
#include "ui/pages/SessionEditList.h"
#include "ui/widgets/ScrollingPage.h"
#include "ui/widgets/StringGrid.h"
#include "ui/widgets/StyledMenu.h"

#include <QAction>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The session list gives up some of its width to the session's grids in a small window.
constexpr int kSessionListWidth = 225;
// The list's width may range from 190 to 225 pixels, so a narrow window takes at most 35 pixels
// from it.
constexpr int kSessionListMinWidth = 190;
// The session's rows the page shows at least.
constexpr int kLeastDataRows = 8;

// Every page button shows text only, which retranslate sets, and is at least 110 pixels wide so
// that short captions still give a usable target.
QToolButton *pageButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(110);
    return button;
}

// The header rows of the two tables: gray tint with a gray border, the titles centred.
// Their cells draw their own borders, so the view draws no grid lines.
void styleTable(QTableView *table)
{
    const QString tint = ColorText::toQColor(ColorMath::Tint(Colors::clGray)).name();
    const QString border = ColorText::toQColor(ColorMath::Border(Colors::clGray)).name();
    table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; border: 1px solid %2; padding: 2px; }")
            .arg(tint, border));
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->horizontalHeader()->setHighlightSections(false);
    table->setShowGrid(false);
}

// The item starts without a caption; retranslate gives it one in the language in use.
QAction *menuItem(QMenu *menu, const QString &name)
{
    QAction *action = menu->addAction(QString());
    action->setObjectName(name);
    return action;
}

} // namespace

TDatabasePage::TDatabasePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabDB"));

    // The menus must come after the list and the buttons, because makeSessionMenu and
    // makeExportMenu attach to sgSessions and btnExport; layOut needs every widget made before it.
    makeButtonsAndMarks();
    makeSessionList();
    makeDetailGrids();
    makeDataGrid();
    layOut();
    makeSessionMenu();
    makeExportMenu();
}

void TDatabasePage::makeButtonsAndMarks()
{
    btnRefreshSessions = pageButton(QStringLiteral("btnRefreshSessions"), this);
    btnSortSessions = pageButton(QStringLiteral("btnSortSessions"), this);
    btnFilterData = pageButton(QStringLiteral("btnFilterData"), this);
    btnChart = pageButton(QStringLiteral("btnChart"), this);
    btnExport = pageButton(QStringLiteral("btnExport"), this);
    lblFilterState = new QLabel(this);
    lblFilterState->setObjectName(QStringLiteral("lblFilterState"));
    lblFilterState->setStyleSheet(
        QStringLiteral("QLabel { background: #fff4c2; border: 1px solid #d9b400; padding: 2px 8px; }"));
    // The filter label starts hidden, and no filter state is shown until something sets its text
    // and shows it.
    lblFilterState->hide();
    lblSeal = new SealMark(this);
}

void TDatabasePage::makeSessionList()
{
    sessionList = new TSessionListModel(this);
    sgSessions = StringGrid::createTable(QStringLiteral("sgSessions"), sessionList, this);
    sgSessions->setMinimumWidth(kSessionListMinWidth);
    sgSessions->setMaximumWidth(kSessionListWidth);
    sgSessions->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgSessions->horizontalHeader()->setStretchLastSection(false);
    // The title column takes the whole width beside the scroll bar, so the date at its
    // right edge is never cut off.
    sgSessions->horizontalHeader()->setSectionResizeMode(TSessionListModel::TitleColumn, QHeaderView::Stretch);
    // Column 0 is the only visible column, and it stretches. It always fits the viewport, so the
    // horizontal scroll bar is switched off.
    for (int column = 1; column < TSessionListModel::ColumnCount; ++column)
        sgSessions->setColumnHidden(column, true);
    sgSessions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgSessions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    styleTable(sgSessions);
}

void TDatabasePage::makeDetailGrids()
{
    sgDBSessionInfo = new InformationGrid(TInfoGridKind::DBSessionInfo, this);
    sgDBSessionInfo->setObjectName(QStringLiteral("sgDBSessionInfo"));
    sgDBLoudnessConfig = new InformationGrid(TInfoGridKind::DBLoudnessConfig, this);
    sgDBLoudnessConfig->setObjectName(QStringLiteral("sgDBLoudnessConfig"));
    sgDBLoudnessMax = new InformationGrid(TInfoGridKind::DBLoudnessMax, this);
    sgDBLoudnessMax->setObjectName(QStringLiteral("sgDBLoudnessMax"));
    for (InformationGrid *grid : {sgDBSessionInfo, sgDBLoudnessConfig, sgDBLoudnessMax}) {
        // All three grids take the height that the configuration grid asks for, so they line up
        // side by side; they grow only in width.
        grid->setFixedHeight(sgDBLoudnessConfig->sizeHint().height());
        grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The configuration and the statistics are short values a reader compares; the
    // session's free texts are cut instead, whole in their tool tips.
    sgDBLoudnessConfig->setWholeValues(true);
    sgDBLoudnessMax->setWholeValues(true);
}

void TDatabasePage::makeDataGrid()
{
    sessionData = new TSessionDataModel(this);
    sgDBData = StringGrid::createTable(QStringLiteral("sgDBData"), sessionData, this);
    sgDBData->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgDBData->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    styleTable(sgDBData);
    // The minimum height is the header, plus eight rows, plus the frame at the top and the bottom.
    // For example, a 24-pixel header, 22-pixel rows and a 1-pixel frame give 24 + 176 + 2 = 202
    // pixels.
    sgDBData->setMinimumHeight(sgDBData->horizontalHeader()->sizeHint().height()
                               + kLeastDataRows * sgDBData->verticalHeader()->defaultSectionSize()
                               + 2 * sgDBData->frameWidth());
}

void TDatabasePage::layOut()
{
    auto *buttons = new QHBoxLayout;
    for (QToolButton *button : {btnRefreshSessions, btnSortSessions, btnFilterData, btnChart, btnExport})
        buttons->addWidget(button);
    buttons->addStretch(1);

    auto *grids = new QHBoxLayout;
    // Equal stretch factors let the three grids share the detail column's width evenly.
    grids->addWidget(sgDBSessionInfo, 1);
    grids->addWidget(sgDBLoudnessConfig, 1);
    grids->addWidget(sgDBLoudnessMax, 1);

    detail = new QVBoxLayout;
    detail->addLayout(grids);
    detail->addWidget(lblSeal);
    detail->addWidget(sessionEdits = new SessionEditList(this));
    // Right above the rows it speaks of, as wide as they are.
    detail->addWidget(lblFilterState);
    detail->addWidget(sgDBData, 1);

    auto *body = new QHBoxLayout;
    // The list gets one part of the extra width and the detail four; past 225 pixels the list's
    // maximum width holds it, and the detail takes the rest.
    body->addWidget(sgSessions, 1);
    body->addLayout(detail, 4);

    // A window too small for the session's values and a few of its rows scrolls the page.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("tabDBContent"));
    auto *page = new QVBoxLayout(content);
    page->addLayout(buttons);
    page->addLayout(body, 1);
    ScrollingPage::wrap(this, content)->setObjectName(QStringLiteral("scrollDB"));
}

void TDatabasePage::makeSessionMenu()
{
    popSessions = new StyledMenu(sgSessions);
    popSessions->setObjectName(QStringLiteral("popSessions"));
    popSessionRefresh = menuItem(popSessions, QStringLiteral("popSessionRefresh"));
    // F5 refreshes the list whenever the page is shown, the menu closed.
    popSessionRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    // The action is also added to the page itself, so with this context F5 fires only while the
    // focus is inside the page, and not from other pages.
    popSessionRefresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(popSessionRefresh);
    popSessionFilter = menuItem(popSessions, QStringLiteral("popSessionFilter"));
    popSessionInfoEdit = menuItem(popSessions, QStringLiteral("popSessionInfoEdit"));
    popSessionSeal = menuItem(popSessions, QStringLiteral("popSessionSeal"));
    popSessionSeal->setEnabled(false);
    popSessions->addSeparator();
    popSessionDelete = menuItem(popSessions, QStringLiteral("popSessionDelete"));
    // Only a loaded session that is not being logged may be deleted.
    popSessionDelete->setEnabled(false);
    // The requested point is in viewport coordinates, so it is mapped through the viewport, not
    // the table, to place the menu under the cursor.
    sgSessions->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgSessions, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popSessions->popup(sgSessions->viewport()->mapToGlobal(at)); });
}

void TDatabasePage::makeExportMenu()
{
    popExport = new StyledMenu(btnExport);
    popExport->setObjectName(QStringLiteral("popExport"));
    popExportPDF = menuItem(popExport, QStringLiteral("popExportPDF"));
    popExportODS = menuItem(popExport, QStringLiteral("popExportODS"));
    popExportODS->setVisible(false);
    popExportODS->setEnabled(false);
    popExportCSV = menuItem(popExport, QStringLiteral("popExportCSV"));
    connect(btnExport, &QToolButton::clicked, this,
            [this] { popExport->popup(btnExport->mapToGlobal(QPoint(0, btnExport->height()))); });
}

void TDatabasePage::applyState(int iState)
{
    // Only the last state applied counts for the data buttons. gsDatabaseOpen enables chart,
    // filter and export, and a following gsNoSessionData disables them again.
    switch (iState) {
    case gsNoSessionData:
    case gsSessionData:
        for (QToolButton *button : {btnChart, btnFilterData, btnExport})
            button->setEnabled(iState == gsSessionData);
        break;
    case gsNoDatabase:
    case gsDatabaseOpen: {
        const bool bOpen = iState == gsDatabaseOpen;
        for (QToolButton *button : {btnFilterData, btnExport, btnChart})
            button->setEnabled(bOpen);
        // The open flag is kept so that setSessionCommandsBusy can work out the buttons again
        // without being told the state.
        m_bDatabaseOpen = bOpen;
        enableSessionCommands();
        for (QTableView *grid :
             std::initializer_list<QTableView *>{sgDBData, sgDBSessionInfo, sgDBLoudnessConfig, sgSessions})
            grid->setEnabled(bOpen);
        break;
    }
    default:
        break;
    }
}

void TDatabasePage::setSessionCommandsBusy(bool bBusy)
{
    m_bSessionCommandsBusy = bBusy;
    enableSessionCommands();
}

void TDatabasePage::enableSessionCommands()
{
    // Refresh and sort need an open database and no statement under way. The two menu actions
    // depend only on the busy flag.
    for (QToolButton *button : {btnRefreshSessions, btnSortSessions})
        button->setEnabled(m_bDatabaseOpen && !m_bSessionCommandsBusy);
    for (QAction *action : {popSessionRefresh, popSessionFilter})
        action->setEnabled(!m_bSessionCommandsBusy);
}

void TDatabasePage::retranslate(int iLNG, const TDataOptions &dataOptions, const TTableColorOptions &intColors)
{
    // Catalogue entries are looked up in the language being applied, not the one shown before.
    const auto text = [iLNG](int entry) { return Catalogue::Text(entry, iLNG); };
    sgDBLoudnessMax->setIntColorOptions(intColors);

    popExportPDF->setText(text(Catalogue::ExportToPdf));
    popExportODS->setText(text(Catalogue::ExportToOds));
    popExportCSV->setText(text(Catalogue::ExportToCsv));
    popSessionRefresh->setText(text(Catalogue::Refresh));
    popSessionFilter->setText(text(Catalogue::FilterSessionsItem));
    popSessionInfoEdit->setText(text(Catalogue::EditSessionInformationItem));
    popSessionDelete->setText(text(Catalogue::DeleteSession));
    popSessionSeal->setText(tr("Seal session..."));
    btnRefreshSessions->setText(text(Catalogue::RefreshSessions));
    btnSortSessions->setText(text(Catalogue::FilterSessions));
    btnFilterData->setText(text(Catalogue::FilterData));
    btnChart->setText(text(Catalogue::Chart));
    btnExport->setText(text(Catalogue::Export));
    sessionList->setLanguage(iLNG);
    lblSeal->setLanguage(iLNG);

    sgDBSessionInfo->setTitle(text(Catalogue::SessionInformation));
    PageLabels::Write(*sgDBSessionInfo, 1,
                      {Catalogue::ShowTitleLabel, Catalogue::ShowNumberLabel, Catalogue::OperatorNameLabel,
                       Catalogue::FormatLabel, Catalogue::AlignedTcStartLabel, Catalogue::AlignedTcEndLabel,
                       Catalogue::NotesLabel},
                      iLNG);

    sgDBLoudnessMax->setTitle(text(Catalogue::SessionStatistics));
    // Row 0 holds the title, and each chosen statistic's label follows it. With five statistics,
    // rows 1 to 5 get labels and row ends at 6, so column 0 is cleared from row 6 to the last.
    // This removes the labels of statistics that are no longer chosen.
    int row = 1;
    for (const DataSelection::TStatisticsRow &statistic : DataSelection::StatisticsRows(dataOptions))
        sgDBLoudnessMax->setLabel(row++, statistic.iLabelEntry, iLNG);
    sgDBLoudnessMax->clearColumn(0, row, sgDBLoudnessMax->rowCount() - 1);
    // The values and their timecodes come with the session's data.
    sgDBLoudnessMax->clearColumn(1, 1, sgDBLoudnessMax->rowCount() - 1);
    sgDBLoudnessMax->clearColumn(2, 1, sgDBLoudnessMax->rowCount() - 1);

    sgDBLoudnessConfig->setTitle(text(Catalogue::LoudnessConfiguration));
    PageLabels::Write(*sgDBLoudnessConfig, 1, {Catalogue::InstrumentTypeLabel}, iLNG);
    // The configuration rows start at row 2, below the instrument type in row 1.
    PageLabels::WriteConfiguration(*sgDBLoudnessConfig, 2, iLNG);

    // The data grid shows no samples until a session is loaded again.
    applyState(gsNoSessionData);
    sessionData->setColumns(dataOptions, iLNG);
    // The columns are set for the new fields and language first, so the emptied model shows the
    // new headers.
    sessionData->showSamples(nullptr);
}

#pragma once

// One chart tab of the main window: the chart of a session filling the sheet with an
// 8-pixel margin (a sheet too low for readable curves scrolls), the Export button on
// the chart's top right corner and the tab's own copy of the session, samples and
// texts, so its exports describe its own session whatever is selected on the
// database page later.

#include "browse/SessionTexts.h"

#include <QWidget>

#include <functional>
#include <memory>

class QToolButton;
class TSessionChart;
struct TChartOptions;
struct TLoadedSession;

class TChartTab : public QWidget
{
    Q_OBJECT

public:
    TChartTab(int iTabId, const TLoadedSession &session, TSessionTexts texts, TChartOptions &options,
              std::function<int()> language, QWidget *parent = nullptr);
    ~TChartTab() override;

    // The running tab number, also the Export button's tag.
    int tabId() const { return m_iTabId; }
    TSessionChart *chart() const { return m_chart; }
    QToolButton *btnChartExport() const { return m_btnChartExport; }
    // The session as it was when the chart was made, and its texts.
    const TLoadedSession &session() const { return *m_session; }
    const TSessionTexts &sessionTexts() const { return m_texts; }

    // Captions in the language.
    void UpdateStrings(int iLNG);

signals:
    // The Export button was pressed.
    void exportMenuRequested(TChartTab *tab);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeExportButton();

    int m_iTabId;
    std::shared_ptr<const TLoadedSession> m_session;
    TSessionTexts m_texts;
    TSessionChart *m_chart;
    QToolButton *m_btnChartExport;
};

#pragma once

// Zoom, pan and read-out along the time axis of a loudness chart, the same on the
// live chart and on every session chart. The mouse wheel zooms around the mouse,
// dragging pans, and a double click on the curves or the small Reset button shows
// the whole session again. From the keyboard, with the chart focused: + and - zoom
// around the middle of the view, the left and right arrows pan, Home shows the whole
// session. The view never leaves the session and never shows fewer
// than a few samples. A chart that is not zoomed follows its data (the live chart
// grows with every sample); a zoomed one stays where the operator put it.
//
// Under the mouse the read-out shows the sample's timecode and values.

#include "ui/charts/ChartReadOut.h"

#include <QObject>

#include <functional>

class QCustomPlot;
class QToolButton;
class QKeyEvent;
class QMouseEvent;

class TChartNavigator : public QObject
{
    Q_OBJECT

public:
    // The number of samples on the chart, the lines of the read-out of one sample and
    // the operator's language.
    using CountSource = std::function<int()>;
    using ReadOutSource = std::function<QList<TReadOutLine>(int iSample)>;

    // Fewer samples are never shown, unless the session has fewer.
    static constexpr double kMinimumSamplesShown = 8.0;

    TChartNavigator(QCustomPlot &chart, CountSource sampleCount, ReadOutSource readOut, std::function<int()> language);

    // The key range of the whole session.
    QCPRange wholeRange() const;
    bool isZoomed() const { return m_bZoomed; }
    // Shows the whole session and ends a zoom.
    void ShowWhole();
    // After new samples: shows them all unless the operator zoomed in.
    void Follow();

    // The read-out for one sample (-1 hides it); the mouse calls this as it moves.
    void ShowReadOut(int iSample);
    int readOutSample() const;
    const TChartReadOut &readOut() const { return *m_readOut; }

    QToolButton *btnResetZoom() const { return m_btnResetZoom; }

signals:
    void zoomChanged(bool bZoomed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keyRangeChanged(const QCPRange &range);
    void mouseMoved(QMouseEvent *event);
    void followMouseAfterRangeChange();
    void mouseDoubleClicked(QMouseEvent *event);
    // True when the key zoomed, panned or reset the view.
    bool keyPressed(const QKeyEvent &event);
    void setZoomed(bool bZoomed);
    void setKeyRange(const QCPRange &range);
    void redrawReadOut();

    QCustomPlot &m_chart;
    CountSource m_sampleCount;
    ReadOutSource m_readOutLines;
    std::function<int()> m_language;
    TChartReadOut *m_readOut;
    QToolButton *m_btnResetZoom;
    int m_iReadOutSample = -1;
    // Where the mouse last stood over the curves, across the chart.
    double m_fMouseX = 0.0;
    bool m_bZoomed = false;
    bool m_bSettingRange = false;
};

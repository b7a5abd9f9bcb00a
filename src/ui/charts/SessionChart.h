#pragma once

// The chart of a stored session: its samples (all, or those a data filter kept) as
// the loudness chart, in the look of the session charts: a light-grey-to-white
// gradient behind everything and a border in the inactive caption colour. The
// series start shown as the chart options say; the chart's data never changes.

#include "ui/charts/LoudnessChart.h"

#include <memory>

struct TLoadedSession;

class TSessionChart : public TLoudnessChart
{
    Q_OBJECT

public:
    // The session is shared with the tab that shows the chart.
    TSessionChart(std::shared_ptr<const TLoadedSession> session, TChartOptions &options, std::function<int()> language,
                  QWidget *parent = nullptr);

    // The target band and true-peak limit of the profile, in the session's scale;
    // a session without a complete stored configuration gets no band.
    void ShowProfile(const LoudnessProfile &profile);

    int sampleCount() const override;
    QString timeCode(qint64 iSample) const override;

private:
    void loadSamples();

    std::shared_ptr<const TLoadedSession> m_session;
};

#pragma once

// What a loudness profile asks of a programme, drawn on a loudness chart: the target
// band (the target with the deviation permitted below and above it) shaded behind the
// loudness curves, in the scale the chart shows (LUFS, or LU against the session's
// reference level), and the true-peak limit as a dashed line on the peak level's
// axis. Each has an entry in the legend after the curves and is switched there as a
// curve is; the switch is kept in the chart options (bTargetBandEnabled,
// bTruePeakLimitEnabled), so the next chart starts with it.
//
// The marks are items of their own, placed once: adding or drawing a sample never
// touches them. A mark is drawn only where its axis shows what it measures: the band
// while a loudness curve holds the left axis, the line while the peak level's axis is
// shown. A profile without a true-peak limit has no line, and a chart whose loudness
// scale is not known has no band.

#include "verdict/LoudnessProfiles.h"

#include <QObject>

#include <qcustomplot.h>

#include <optional>

struct TChartOptions;

class TProfileMarks : public QObject
{
    Q_OBJECT

public:
    // bCheckBoxes: the legend entries carry check boxes (a chart on screen); without,
    // the legend lists only the marks drawn (a document).
    // The marks, their items and legend entries belong to the chart.
    TProfileMarks(QCustomPlot &chart, bool bCheckBoxes);
    // The chart's marks, or none; cheap enough for every sample.
    static TProfileMarks *Of(const QCustomPlot &chart);

    // The marks of `profile` for a chart in scale iScaleMode (0 LU, 1 LUFS, 2 LKFS;
    // none when not known), with the session's reference level for the LU scale.
    // Colours and switches come from the options.
    // iLNG: the language of the legend's profile name.
    void Show(const LoudnessProfile &profile, std::optional<int> iScaleMode, double fReferenceLevel, int iLNG,
              const TChartOptions &options);
    // The legend entries' names in the language iLNG, after a change of language.
    void UpdateStrings(int iLNG);
    // The names the legend shows for the marks.
    QStringList entryNames() const;
    // Draws what `source` draws now, with its colours and names.
    void CopyDrawn(const TProfileMarks &source);

    // After the legend handler laid the axes out: each mark on its axis, drawn as its
    // switch and its axis say; the switches are stored in the options.
    void Follow(TChartOptions &options);
    // A click on a legend entry: true when it was one of the marks', whose switch
    // then turned.
    bool Toggle(const QCPAbstractLegendItem *item);

    // The levels of the marks drawn on `axis`, to scale it by.
    std::optional<QCPRange> ExtentOn(const QCPAxis *axis) const;

    QCPItemRect *band() const { return m_band; }
    QCPItemStraightLine *truePeakLine() const { return m_line; }
    // The marks' legend entries, none where a mark has none.
    QCPAbstractLegendItem *bandEntry() const { return m_bandEntry; }
    QCPAbstractLegendItem *truePeakEntry() const { return m_lineEntry; }

private:
    void setBandLevels(double fLower, double fUpper);
    void setLineLevel(double fLevel);
    void setEntries(bool bBand, bool bLine);

    QCustomPlot &m_chart;
    bool m_bCheckBoxes;
    QCPItemRect *m_band;
    QCPItemStraightLine *m_line;
    QCPAbstractLegendItem *m_bandEntry = nullptr;
    QCPAbstractLegendItem *m_lineEntry = nullptr;
    // What the marks stand for; a mark without a level is not there at all.
    std::optional<QCPRange> m_bandLevels;
    std::optional<double> m_lineLevel;
    // What the band's name is made of: the profile shown, and its target in the
    // chart's scale with the scale's name.
    LoudnessProfile m_profile;
    std::optional<double> m_target;
    QString m_sScale;
    bool m_bBandOn = true;
    bool m_bLineOn = true;
};

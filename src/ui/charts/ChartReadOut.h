#pragma once

// The read-out of a loudness chart: a vertical line through the sample under the
// mouse and a small box beside it with the sample's timecode and the values of the
// shown curves, each beside a swatch of its curve's colour. It is drawn on the
// chart's overlay layer, which on a session chart has a paint buffer of its own, so
// following the mouse redraws the box and not a day of curves. The live chart draws
// its overlay with the rest, in the one picture it keeps between samples; while the
// read-out is shown, each sample draws that picture whole.

#include <qcustomplot.h>

#include <QList>

struct TReadOutLine
{
    QColor colour;
    QString sText;
};

class TChartReadOut : public QCPLayerable
{
    Q_OBJECT

public:
    explicit TChartReadOut(QCustomPlot &chart);

    // Shows the read-out at the sample's key with the given lines: the first is the
    // timecode, the others the values.
    void Show(double fKey, QList<TReadOutLine> lines);
    void Hide();
    double key() const { return m_fKey; }
    const QList<TReadOutLine> &lines() const { return m_lines; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    double m_fKey = 0.0;
    QList<TReadOutLine> m_lines;
};

#pragma once

// One curve of a loudness chart: a line without point marks that casts a shadow one
// pixel to the right and one pixel down.
//
// A curve of samples (keys 0, 1, 2, ... in order) keeps the lowest and highest value
// of every block of 4, 8, 16, ... samples as they are added. Seen whole, a day of
// samples comes to the screen as a lowest and a highest value per pixel column, read
// from those blocks: drawing it costs the same after a minute as after a day, and an
// axis scaling to the curve reads its extent without walking the points.
//
// A curve breaks where the record has a hole: it does not join the two samples on
// either side of a break. Where both lie in one pixel column, the column's span
// stands for them, as for any dense column.

#include "ui/charts/PixelColumns.h"

#include <qcustomplot.h>

#include <optional>
#include <vector>

class TLoudnessGraph : public QCPGraph
{
    Q_OBJECT

public:
    TLoudnessGraph(QCPAxis *keyAxis, QCPAxis *valueAxis);

    // Replaces the points; keys ascending.
    void setPoints(const QVector<QCPGraphData> &points);
    // Appends one point after the last.
    void addPoint(double fKey, double fValue);
    // Clears the breaks too.
    void clearPoints();

    // The samples the curve breaks before (sample r - 1 and r are not joined),
    // ascending; setPoints clears them, so they are set after the points.
    void setBreaks(std::vector<int> rows);
    // Breaks the curve before sample iRow, after every break set so far.
    void breakBefore(int iRow);
    const std::vector<int> &breaks() const { return m_breaks; }

    // The lowest and highest value, none without points.
    std::optional<QCPRange> valueExtent() const { return m_extent; }

    // What the curve draws into a picture in memory at one pixel per unit: the pixel
    // columns of a dense curve, or the points of a curve drawn with strokes; nothing
    // for a curve that is not drawn.
    struct TScreenTrace
    {
        std::optional<TPixelColumns> columns;
        QVector<QPointF> lines;
        // Where the columns assume the painter: shifted by `shift`, clipped to `clip`.
        QPointF shift;
        QRect clip;
    };
    TScreenTrace screenTrace() const;
    // The trace of the layout about to be drawn, which the caller keeps until it sets
    // none: its columns are filled in as they are rather than worked out again, where
    // the painter stands as they assume.
    void setLaidOutTrace(const TScreenTrace *trace);

protected:
    void getOptimizedLineData(QVector<QCPGraphData> *lineData, const QCPGraphDataContainer::const_iterator &begin,
                              const QCPGraphDataContainer::const_iterator &end) const override;
    void draw(QCPPainter *painter) override;
    void drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const override;

private:
    // The lowest and highest value in each pixel column that holds samples, in
    // column order.
    struct TColumnExtent
    {
        int x;
        float fLow;
        float fHigh;
    };
    // The columns of samples first .. last read from the blocks; false where the
    // blocks do not serve (too few samples per column, keys that are not sample
    // numbers).
    bool blockColumns(qsizetype first, qsizetype last, std::vector<TColumnExtent> &columns) const;
    // The pixel columns of a dense curve read from its blocks, as the line getLines
    // gives would cover them, shifted by `shift` and clipped to `clip`; none where the
    // blocks do not serve or the line is not dense.
    std::optional<TPixelColumns> blockTrace(const QPointF &shift, const QRect &clip) const;
    // Whether the curve through `lines` is drawn as the pixel columns it covers.
    bool isDense(const QVector<QPointF> &lines) const;
    static TPixelColumns columnsOf(const QVector<QPointF> &lines, const QPointF &shift, const QRect &clip,
                                   const QPen &pen);
    // The clip of a painter that takes pixel columns straight, in the picture's
    // pixels; none where the painter's device does not allow it.
    std::optional<QRect> pixelClip(QCPPainter *painter) const;
    // A dense curve on a picture in memory, as the pixel columns it covers; false
    // where the painter's device does not allow it.
    bool drawPixelColumns(QCPPainter *painter, const QVector<QPointF> &lines) const;
    void paintColumns(QCPPainter *painter, const TPixelColumns &columns, const QRect &clip) const;
    struct TSpan
    {
        float fMin;
        float fMax;
    };

    // Puts a point without a value into the line's points where a break falls
    // between two of them in different pixel columns.
    void breakLine(QVector<QCPGraphData> *lineData) const;
    void extend(double fValue);
    void addToBlocks(qsizetype iSample, double fValue);

    std::optional<QCPRange> m_extent;
    // Whether the keys are the sample numbers 0, 1, 2, ...; only such curves have blocks.
    bool m_bSampleKeys = true;
    // m_blocks[level]: lowest and highest value of each block of 4 << level samples.
    std::vector<std::vector<TSpan>> m_blocks;
    std::vector<int> m_breaks;
    const TScreenTrace *m_laidOut = nullptr;
};

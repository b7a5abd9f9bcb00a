#pragma once

// A chart legend whose entries flow in rows like words in a line: as many side by side
// as its room allows, each entry as wide as it needs, in as few rows as fit and with the
// rows as even as those rows allow. A grid's columns would make every row as wide as its
// widest entries, so a narrow chart would give the legend a row more than it needs,
// taken from the curves.
//
// The chart must make it before its series, which add themselves to the chart's legend.

#include <qcustomplot.h>

#include <QList>

class TFlowingLegend : public QCPLegend
{
    Q_OBJECT

public:
    TFlowingLegend();

    // Gives `chart` a flowing legend in place of the one it was made with, with that
    // one's look; the new legend is nowhere in the chart's layout until it is added.
    static TFlowingLegend *Replace(QCustomPlot &chart);

    // The width the entries may take side by side, the legend's margins not counted.
    void setRoom(int iRoom);
    int room() const { return m_iRoom; }

    // How many entries each row holds, in their order, for entries of these widths
    // `iSpacing` apart within `iRoom`: the fewest rows, then (up to a dozen entries) the
    // widest row as narrow as it can be, earlier rows the fuller on a tie. An entry wider
    // than the room has a row to itself.
    static QList<int> Rows(const QList<int> &widths, int iSpacing, int iRoom);

    QSize minimumOuterSizeHint() const override;
    void updateLayout() override;

private:
    struct TFlow
    {
        QList<QCPLayoutElement *> entries;
        QList<QSize> sizes;
        QList<int> rows;
    };
    TFlow flow() const;

    int m_iRoom = QWIDGETSIZE_MAX;
};

#pragma once

// How the data grid draws a cell: the sample numbers on gray, the focused cell in a
// light blue tint, a peak channel other than 0 in bold red, and each level by the
// threshold colours of its kind (peak level, short-term maximum, short-term minimum,
// integrated loudness) from the options. The first sample after a gap in the record
// carries a red line along its top and a red mark beside its number; gapHint says how
// many seconds are missing before it, for the page's hints.

#include "settings/DataSelection.h"
#include "settings/OptionRecords.h"

#include <QStyledItemDelegate>

struct SessionGap;
struct SessionGaps;
struct TSettings;
class TSessionDataModel;

struct TDataCellLook
{
    TColor clFill = Colors::clWhite;
    TColor clBorder = Colors::clSilver;
    TColor clText = Colors::clBlack;
    bool bBold = false;
};

// The look of one cell of the given column kind showing sText.
TDataCellLook SessionDataCellLook(DataSelection::DataColumn kind, const QString &sText, const TSettings &settings,
                                  bool bSelectedFocused);

class TSessionDataDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The colour options are read from the settings each time a cell is drawn.
    TSessionDataDelegate(const TSessionDataModel &model, const TSettings &settings, QObject *parent = nullptr);

    // The gaps among the rows shown, by row; null shows none. The gaps are not owned and
    // must stay as they are while they are shown.
    void showGaps(const SessionGaps *gaps) { m_gaps = gaps; }
    // The gap before the row, or null.
    const SessionGap *gapBefore(int row) const;
    // What is missing before the row; empty when nothing is.
    QString gapHint(int row) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const TSessionDataModel &m_model;
    const TSettings &m_settings;
    const SessionGaps *m_gaps = nullptr;
};

#pragma once

// The mouse side of the database page: hints over the session list, the instrument
// row of the configuration grid, the statistics rows and the samples after a gap, drawn in a fixed-pitch font
// so their padded labels line up; the keyboard focus following the mouse into the
// session list and the data grid; and the pick of a statistic's timecode.

#include <QObject>
#include <QString>

#include <functional>

class QTableView;
class TDatabasePage;

namespace SessionHints {

// Six lines of label, part and two blanks from the instrument description "type|
// hardware id|serial number|software package|MCU version|FPGA version", each part cut
// to ten characters; empty for an unknown instrument ("", "Unknown", "Unknown|").
QString InstrumentHint(const QString &sInstrument, int iLNG);
// "Time Code.:" and the timecode; empty without a timecode.
QString StatisticHint(const QString &sTimeCode, int iLNG);

} // namespace SessionHints

class TSessionBrowserHints : public QObject
{
    Q_OBJECT

public:
    // iLNG is asked for each hint, so the hints follow a change of language; instrument
    // gives the stored instrument description of the session the grids show (the grid
    // shows it translated).
    TSessionBrowserHints(TDatabasePage &page, std::function<int()> language, std::function<QString()> instrument,
                         QObject *parent = nullptr);

signals:
    // A statistics row with a timecode was double-clicked.
    void timeCodePicked(const QString &sTimeCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showHint(QTableView *grid, const QPoint &at, const QString &sText);
    QString hintAt(QTableView *grid, const QPoint &at) const;
    QString statisticTimeCodeAt(const QPoint &at) const;

    TDatabasePage &m_page;
    std::function<int()> m_language;
    std::function<QString()> m_instrument;
    QString m_sHint;
    QString m_sTCHighlight;
};

#pragma once

// A frame round a control that draws no keyboard focus of its own (the grids, the
// tables and the charts), shown while the control has the focus, so that the focus
// never moves out of sight. It lies over the control and lets the mouse through.

#include <QWidget>

class FocusMark : public QWidget
{
    Q_OBJECT

public:
    // Marks the control's focus from now on; the mark is the control's child.
    static FocusMark *add(QWidget &control);
    // The control as it looks without its mark: what a copy of it shows.
    static QPixmap grabUnmarked(QWidget &control);

    static constexpr int kWidth = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit FocusMark(QWidget &control);

    QWidget &m_control;
};

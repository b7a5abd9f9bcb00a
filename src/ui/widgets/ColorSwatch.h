#pragma once

// A colour shown as a filled swatch inside a sunken panel, the way the option pages
// show every colour they edit. Clicking the swatch asks for a new colour; the owner
// decides what to do with it. The swatch is hidden while the option it belongs to is
// off, and the panel then looks disabled.

#include "settings/OptionRecords.h"

#include <QFrame>

class QLabel;

class TColorSwatch : public QFrame
{
    Q_OBJECT

public:
    // sName is the swatch's own name ("imgTablePeakHigh"); the panel is named after it
    // with "pnl" in place of "img".
    explicit TColorSwatch(const QString &sName, QWidget *parent = nullptr);

    void setColor(TColor color);
    TColor color() const { return m_color; }
    // The colour as the screen shows it: a desktop system colour resolved.
    QColor displayColor() const;
    void setSwatchVisible(bool bVisible);

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();

    QLabel *m_img;
    TColor m_color;
};

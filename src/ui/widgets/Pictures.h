#pragma once

// The program's own pictures: button glyphs, status pictures, logos, the instrument
// tree images and the menu images. Each is a drawing in the program's resources
// (:/pictures/<name>.svg, on a 32-pixel grid; the product logo on a 100-pixel one),
// drawn at the size asked for, so it looks the same at 16, 24 and 32 pixels and at any
// screen scale. Drawing needs only QPainter on QImage, no widgets.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>

namespace Pictures {

enum class TPicture {
    Connect,       // imgConnect
    Disconnect,    // imgDisConnect
    Play,          // imgPlay
    Pause,         // imgPause
    StatusPlay,    // imgStatPlay
    StatusPause,   // imgStatPause
    StatusStop,    // imgStatStop
    PDF,           // imgPDF
    TreeLocalRoot, // the computer's own ports in the instrument tree
    TreeNetwork,   // network instruments in the instrument tree
    TreeComPort,   // one serial port in the instrument tree
};

// A square picture of iSize logical pixels for the given device pixel ratio.
QImage image(TPicture picture, int iSize, qreal dpr = 1.0);
QPixmap pixmap(TPicture picture, int iSize);
// The picture at 16, 24 and 32 pixels with its greyed form for disabled buttons.
QIcon icon(TPicture picture);

// The product picture (imgLogoKST) and the organisation's logo "Orvane"
// (imgLogoOrvane); any size, the drawing keeps its proportions inside it.
QImage productLogo(QSize size);
QImage organisationLogo(QSize size);
// The product logo at the sizes window managers and task bars ask for (16 to 256).
QIcon productIcon();

// The greyed form of a picture: grey levels, lighter, partly transparent.
QImage disabledForm(const QImage &source);

enum class TMenuImage {
    Instruments,
    Databases,
    Exit,
    Options,
    TimecodeControl,
    Licenses,
    About,
    Refresh,
    Filter,
    EditInfo,
    Delete,
    ExportPDF,
    ExportCSV,
    Clipboard,
    CloseTab,
    Count
};

// The menu image list: each picture (16 pixels) followed by its disabled form, so the
// picture of TMenuImage m is at 2 m and its disabled form at 2 m + 1.
QList<QPixmap> menuImageList();
int menuImageIndex(TMenuImage image);
// The icon of a menu item with image index iImageIndex: entry iImageIndex of the list
// when enabled, entry iImageIndex + 1 when disabled. An index outside the list gives
// no icon.
QIcon menuIcon(int iImageIndex);

} // namespace Pictures

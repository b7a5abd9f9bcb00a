#pragma once

// The small pictures the instrument and database dialogs put before their tree nodes,
// drawn rather than shipped so that they need no files. Apart from the dialogs because
// both show the computer the same way.

#include <QIcon>

namespace TreeIcons {

enum class Picture {
    // A screen on its stand: what is on this computer.
    Computer,
    // A cylinder, the usual picture of a database.
    Database,
    // A server tower with two drive bays and its light.
    Server,
    // A globe: an instrument on the network.
    Network,
    // The D-shaped shell of a serial connector with its pins.
    Port,
};

// 16 by 16 pixels.
QIcon icon(Picture picture);

} // namespace TreeIcons

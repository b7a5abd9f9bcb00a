#pragma once

// The states of the main window's controls. The logging controller asks the window
// for them without knowing its widgets, so they live here, below both.
enum TMainGuiState : int {
    gsNotConnected = 0,
    gsConnecting = 1,
    gsConnected = 2,
    gsLogging = 3,
    gsNoSessionData = 4,
    gsSessionData = 5,
    gsNoDatabase = 6,
    gsDatabaseOpen = 7,
};

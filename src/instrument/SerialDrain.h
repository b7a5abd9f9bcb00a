#pragma once

class QSerialPort;

// Waits until the bytes written to an open port have left the computer: first out of
// QSerialPort's own buffer, then out of the operating system's driver. A purge of
// the port that follows a write would otherwise discard the command itself.
// Returns false when bytes could not be written within a few seconds.
bool DrainSerialOutput(QSerialPort &port);

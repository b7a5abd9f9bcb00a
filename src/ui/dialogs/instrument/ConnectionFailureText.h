#pragma once

// Why a connection test could not reach a network instrument, in the interface
// language (Qt's translation, context "ConnectionFailureText"). The usual socket
// failures are told in the program's own words, so a Danish message is not followed
// by an English system text; rarer failures keep the system's text (in Danish too once
// the toolkit's own translation is loaded).

#include <QString>

class TelnetClient;

// sSystemText is the failure text the Telnet client reported for this attempt, made
// to iPort.
QString ConnectionFailureText(const TelnetClient &telnet, int iPort, const QString &sSystemText);

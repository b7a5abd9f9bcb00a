#pragma once

// The codes the logging worker sends its instrument to start, pause and stop logging:
// the DSP's vectors, the screens it shows and the text commands. The connection, the
// start and stop sequences and the receive loop all send some of them, so they are
// named once here; they are the instrument's, and never change.

#include <QString>
#include <QtGlobal>

namespace InstrumentCommandCodes {

// Vectors of the instrument's DSP.
constexpr quint32 kVectorA1 = 14;
constexpr quint32 kVectorA2 = 15;
constexpr quint32 kVectorPause = 13; // also the last of the start sequence A
constexpr quint32 kVectorB = 62;
constexpr quint32 kMinimumPackageForSequenceA = 14;
constexpr qint32 kScreenSetupMenu = 3;
constexpr qint32 kScreenQuickStart = 5;
constexpr quint32 kScreenLoudnessActive = 14;
constexpr quint32 kScreenLoudness = 15;

inline const QString kTextStop = QStringLiteral(".SP15,19");
inline const QString kTextStart = QStringLiteral(".SP15,18");
inline const QString kLogStop = QStringLiteral("@ATLogStop");

} // namespace InstrumentCommandCodes

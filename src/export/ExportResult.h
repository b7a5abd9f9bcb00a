#pragma once

// What became of an export: the file is written, or it is not and the reason says
// why, in the words of the system or of the library that failed (for the log; the
// operator is told with the catalogue's message), or the operator stopped it.

#include <QString>

struct ExportResult
{
    bool bWritten = false;
    QString sError;
    bool bCancelled = false;

    static ExportResult Written() { return {true, {}, false}; }
    static ExportResult Failed(const QString &sReason) { return {false, sReason, false}; }
    static ExportResult Cancelled() { return {false, {}, true}; }

    explicit operator bool() const { return bWritten; }
};

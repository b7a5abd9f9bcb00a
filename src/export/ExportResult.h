#pragma once

// What became of an export: the file is written, or it is not and the reason says
// why, in the words of the system or of the library that failed (for the log; the
// operator is told with the catalogue's message), or the operator stopped it. A
// written file may come with a warning: what it lacks that the operator asked for.

#include <QString>

struct ExportResult
{
    bool bWritten = false;
    QString sError;
    bool bCancelled = false;
    // Written all the same: why the document lacks a part, such as the organisation's
    // logo (in the words of the system, as sError).
    QString sWarning;

    static ExportResult Written(const QString &sWarning = {}) { return {true, {}, false, sWarning}; }
    static ExportResult Failed(const QString &sReason) { return {false, sReason, false, {}}; }
    static ExportResult Cancelled() { return {false, {}, true, {}}; }

    explicit operator bool() const { return bWritten; }
};

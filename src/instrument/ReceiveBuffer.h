#pragma once

// The receive state shared by the instrument link, which appends arriving text on the
// user-interface thread, and the logging worker, which takes completed text. Every
// operation is one step under one lock, so no text arriving between the worker's copy
// and its clear is lost.

#include <QList>
#include <QMutex>
#include <QString>

class TReceiveBuffer
{
public:
    // Appends a chunk. When the buffer then ends with CR LF or LF CR, those two
    // characters are removed and the text collected so far is complete. Only the end
    // of the buffer is examined: a terminator inside it stays.
    void AppendReceivedText(const QString &chunk);

    // Appends a chunk and marks everything collected complete without looking for a
    // terminator (a closing text that carries none, such as the network login banner).
    void AppendFinalText(const QString &chunk);

    // A complete text waits to be taken.
    bool hasCompleteText() const;

    // Takes the complete text and clears the completion flag; empty when none waits.
    // Lines completed before the take come concatenated, without separators. Text that
    // arrived after the last completion stays collected for the next line.
    QString takeText();

    // Takes the first line of the complete text: up to its first CR LF or LF CR, which
    // is dropped, or up to the end of the first line completed on its own, whichever
    // comes first. The rest of the complete text stays complete: a command's reply
    // followed by the next line, in its chunk or in one of its own, is two lines
    // however the chunks came.
    QString takeFirstLine();

    // Everything received and not yet taken, complete or not (for diagnostics).
    QString pendingText() const;

    // Keeps what has completed so far for the taking and ignores everything appended
    // from now on, until clear(): the reader has stopped listening.
    void seal();

    // Forgets everything received, and listens again.
    void clear();

private:
    mutable QMutex m_mutex;
    QString m_text;
    qsizetype m_completeLength = 0; // leading part of m_text that is complete
    // Where in m_text each completed line ended whose line end was dropped, in order;
    // the last is m_completeLength. takeText joins those lines, takeFirstLine must not.
    QList<qsizetype> m_lineEnds;
    bool m_complete = false;
    bool m_sealed = false;
};

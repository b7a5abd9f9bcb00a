/*
 * Accumulates received text under one mutex and records where completed texts end.
 * m_completeLength marks the complete prefix of m_text, m_lineEnds the completion points within
 * it, and m_complete whether any point is left. takeText hands out the whole complete prefix at
 * once, while takeFirstLine hands it out one line at a time. A sealed buffer ignores appends until
 * it is cleared.
 */
#include "instrument/ReceiveBuffer.h"

#include "instrument/LineEnd.h"

#include <QMutexLocker>

using namespace LineEnd;

void TReceiveBuffer::AppendReceivedText(const QString &chunk)
{
    const QMutexLocker lock(&m_mutex);
    if (m_sealed)
        return;
    m_text.append(chunk);
    // The test runs on the accumulated text, so a line end split across two chunks still
    // completes. Only the trailing line end is chopped: the chunk "a\r\nb\r\n" leaves "a\r\nb"
    // with a completion point at 4.
    if (endsWithLineEnd(m_text)) {
        m_text.chop(kLength);
        m_completeLength = m_text.size();
        m_lineEnds.append(m_completeLength);
        m_complete = true; // an empty line is a complete text too
    }
}

void TReceiveBuffer::AppendFinalText(const QString &chunk)
{
    const QMutexLocker lock(&m_mutex);
    if (m_sealed)
        return;
    m_text.append(chunk);
    // A final text needs no line end, so nothing is chopped.
    m_completeLength = m_text.size();
    m_lineEnds.append(m_completeLength);
    m_complete = true;
}

bool TReceiveBuffer::hasCompleteText() const
{
    const QMutexLocker lock(&m_mutex);
    return m_complete;
}

QString TReceiveBuffer::takeText()
{
    const QMutexLocker lock(&m_mutex);
    // A chunk that arrived after the last completion is the start of the next line;
    // taking it now would split that line over two texts and lose its sample.
    QString complete = m_text.left(m_completeLength);
    m_text.remove(0, m_completeLength);
    m_completeLength = 0;
    m_lineEnds.clear();
    m_complete = false;
    return complete;
}

QString TReceiveBuffer::takeFirstLine()
{
    const QMutexLocker lock(&m_mutex);
    if (!m_complete)
        return {};
    const qsizetype completedEnd = m_lineEnds.constFirst();
    // Line ends left inside the first completed span are split off one at a time. For "a\r\nb"
    // with point 4, the first call returns "a", removes 3 characters and moves the point to 1. The
    // next call finds no line end, returns "b" and drops the point.
    const qsizetype end = indexOfLineEnd(QStringView(m_text).left(completedEnd));
    const bool bInside = end >= 0;
    QString line = m_text.left(bInside ? end : completedEnd);
    const qsizetype removed = bInside ? end + kLength : completedEnd;
    m_text.remove(0, removed);
    m_completeLength -= removed;
    if (!bInside)
        m_lineEnds.removeFirst();
    for (qsizetype &lineEnd : m_lineEnds)
        lineEnd -= removed;
    // The buffer stays complete while any completion point is left.
    m_complete = !m_lineEnds.isEmpty();
    return line;
}

QString TReceiveBuffer::pendingText() const
{
    const QMutexLocker lock(&m_mutex);
    return m_text;
}

void TReceiveBuffer::seal()
{
    const QMutexLocker lock(&m_mutex);
    m_sealed = true;
}

void TReceiveBuffer::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_text.clear();
    m_completeLength = 0;
    m_lineEnds.clear();
    m_complete = false;
    // Clearing also lifts a seal, so the buffer accepts text again.
    m_sealed = false;
}

// The receive buffer of the Telnet link and the logging worker, fed the bytes of the
// input in chunks whose sizes the input chooses, with the worker taking completed
// text between chunks, or (after a chunk that starts with "!") line by line as the
// start does. No character other than a removed line end may be lost, doubled or
// reordered, no line taken alone holds a line end, and every taken text goes through
// the sample-line parser.

#include "instrument/LineEnd.h"
#include "instrument/LoudnessDataParser.h"
#include "instrument/ReceiveBuffer.h"

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

QString withoutLineEnds(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte sets the largest chunk; each chunk's own first byte its length.
    const size_t largest = 1 + data[0] % 64;
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data + 1),
                                             static_cast<qsizetype>(size - 1));

    TReceiveBuffer buffer;
    QString taken;
    const auto clock = [] { return QTime(1, 2, 3); };
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype length = 1 + text.at(pos).unicode() % largest;
        const QString chunk = text.mid(pos, length);
        pos += chunk.size();
        // A chunk that starts with "#" closes the text without a line end, as the
        // login banner does.
        if (chunk.startsWith(u'#'))
            buffer.AppendFinalText(chunk);
        else
            buffer.AppendReceivedText(chunk);
        if (chunk.startsWith(u'!')) {
            // The start takes its lines one by one: none holds a line end.
            while (buffer.hasCompleteText()) {
                const QString line = buffer.takeFirstLine();
                require(LineEnd::indexOfLineEnd(line) < 0);
                taken += line;
            }
        } else if (buffer.hasCompleteText()) {
            const QString complete = buffer.takeText();
            ParseLoudnessData(complete, 0, clock);
            taken += complete;
        }
    }
    require(withoutLineEnds(taken + buffer.pendingText()) == withoutLineEnds(text));
    return 0;
}

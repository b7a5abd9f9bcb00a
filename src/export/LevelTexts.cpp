#include "export/LevelTexts.h"

#include "text/NumberText.h"

#include <cstring>

namespace {

// A session of ever new values would otherwise keep growing the table; past this
// many it starts afresh.
constexpr qsizetype kMaxRemembered = 65536;

} // namespace

QByteArrayView TLevelTexts::text(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    auto found = m_texts.constFind(bits);
    if (found == m_texts.constEnd()) {
        if (m_texts.size() >= kMaxRemembered)
            m_texts.clear();
        found = m_texts.insert(bits, NumberText::fixedOne(value).toLatin1());
    }
    return *found;
}

/*
 * Packs the records back to back in one string and keeps each record's end offset, so at() slices
 * a record out without keeping separate strings.
 */
#include "seal/SampleRecords.h"

void SampleRecords::append(std::string_view record)
{
    m_bytes.append(record);
    m_ends.push_back(m_bytes.size());
}

void SampleRecords::clear()
{
    m_bytes.clear();
    m_ends.clear();
}

std::string_view SampleRecords::at(qint64 index) const
{
    // Record i starts where record i-1 ends; index must be below size().
    const std::size_t begin = index == 0 ? 0 : m_ends[std::size_t(index - 1)];
    return std::string_view(m_bytes).substr(begin, m_ends[std::size_t(index)] - begin);
}

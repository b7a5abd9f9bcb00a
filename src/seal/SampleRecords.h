#pragma once

// The sealed encoding of one session's samples, one record per sample in logging
// order: kept by the writer as it stores them, so that the seal at the session's end
// hashes them without reading a day of rows back from the file. Each record is what
// SessionChain reads back for that row (SQLite's quote() of each stored value, joined
// by commas), as the database returned it for the row just stored.

#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

class SampleRecords
{
public:
    void append(std::string_view record);
    void clear();

    qint64 size() const { return qint64(m_ends.size()); }
    std::string_view at(qint64 index) const;

private:
    std::string m_bytes;
    std::vector<std::size_t> m_ends;
};

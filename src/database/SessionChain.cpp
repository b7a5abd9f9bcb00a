/*
 * Computes a session's hash chain. The first link is the SHA-256 of a tag and the quote() form of
 * each sealed session column. Each sample record then links as the SHA-256 of the head so far
 * followed by the record. Along the way it keeps a short mark of each field's hash and of each
 * link. startWithSession must succeed before any link, because link overwrites the head in place.
 * The two compute overloads differ in where sample records come from (the database through
 * kSampleRecord, or a prepared SampleRecords), and only the first lets edited fields be replaced
 * by their sealed values.
 */
#include "database/SessionChain.h"

#include "database/SampleRecords.h"

#include <SQLiteCpp/Statement.h>

#include <sodium.h>

#include <array>
#include <cstring>

namespace {

// Leads the session row's record, so that a session row can never pass for a sample.
constexpr char kRecordTag[] = "VEXO-SEAL-1";

// Columns follow sealedFields in order, each through quote(). startWithSession pairs column i with
// sealedFields().at(i), so the two orders must match. substr(1) drops the leading comma, and only
// the first row by nId counts when a report id repeats.
std::string sessionRecordQuery()
{
    std::string columns;
    for (const QString &field : SessionChain::sealedFields())
        columns += ",quote(" + field.toStdString() + ")";
    return "SELECT " + columns.substr(1) + " FROM kst_sessions WHERE sReportId=? ORDER BY nId LIMIT 1;";
}

// One text per sample, joined by the database: a day of samples is read and encoded
// in one pass.
std::string sampleRecordsQuery()
{
    return std::string("SELECT ") + SessionChain::kSampleRecord
           + " FROM kst_loudness_levels WHERE sReportId=? ORDER BY nId;";
}

using Digest = std::array<unsigned char, crypto_hash_sha256_BYTES>;

Digest sha256(const void *data, size_t length)
{
    Digest digest{};
    crypto_hash_sha256(digest.data(), static_cast<const unsigned char *>(data), length);
    return digest;
}

} // namespace

const QStringList &SessionChain::sealedFields()
{
    static const QStringList fields{
        QStringLiteral("sReportId"),
        QStringLiteral("sTitle"),
        QStringLiteral("sNo"),
        QStringLiteral("sOperator"),
        QStringLiteral("sFormat"),
        QStringLiteral("sNotes"),
        QStringLiteral("sInstrument"),
        QStringLiteral("iLoudnessPeakMode"),
        QStringLiteral("iLoudnessCaptureMode"),
        QStringLiteral("iLoudnessScaleMode"),
        QStringLiteral("iLoudnessReferenceMode"),
        QStringLiteral("iLoudnessSlidingWindow"),
        QStringLiteral("fLoudnessGateLevel"),
        QStringLiteral("iLoudnessGateMode"),
        QStringLiteral("fLoudnessReferenceLevel"),
        QStringLiteral("fLoudnessPeakLevel"),
        QStringLiteral("iLoudnessFilter"),
        QStringLiteral("sTimeCodeStart"),
        QStringLiteral("sTimeCodeEnd"),
    };
    return fields;
}

bool SessionChain::startWithSession(SQLite::Database &database, const std::string &reportId,
                                    const QHash<QString, QByteArray> &sealedValues)
{
    // libsodium must be initialised before hashing; failure is raised as SQLite::Exception, like
    // the other errors here.
    if (sodium_init() < 0)
        throw SQLite::Exception("The hash library could not be started.");
    SQLite::Statement session(database, sessionRecordQuery());
    session.bind(1, reportId);
    if (!session.executeStep())
        return false;
    m_bFound = true;
    std::string record = kRecordTag;
    for (int i = 0; i < session.getColumnCount(); ++i) {
        const SQLite::Column value = session.getColumn(i);
        // A value from the edit history, already in quote() form, takes the place of the current
        // one, so an edited session hashes as it stood when sealed.
        const auto sealed = sealedValues.constFind(sealedFields().at(i));
        const bool bEdited = sealed != sealedValues.constEnd();
        const auto *bytes = bEdited ? sealed->constData() : static_cast<const char *>(value.getBlob());
        const size_t length = bEdited ? size_t(sealed->size()) : size_t(value.getBytes());
        record.push_back(',');
        record.append(bytes, length);
        const Digest fieldHash = sha256(bytes, length);
        // Only the first kMarkBytes of each field's hash is kept, appended in sealedFields order.
        m_fieldMarks.append(reinterpret_cast<const char *>(fieldHash.data()), kMarkBytes);
    }
    const Digest link = sha256(record.data(), record.size());
    m_head = QByteArray(reinterpret_cast<const char *>(link.data()), qsizetype(link.size()));
    return true;
}

void SessionChain::link(const char *record, size_t length)
{
    // m_head must already hold a full digest from startWithSession, since the memcpy below
    // overwrites it in place; m_linkInput is one buffer reused for every sample.
    m_linkInput.assign(m_head.constData(), size_t(m_head.size()));
    m_linkInput.append(record, length);
    const Digest next = sha256(m_linkInput.data(), m_linkInput.size());
    std::memcpy(m_head.data(), next.data(), next.size());
    m_chainMarks.append(reinterpret_cast<const char *>(next.data()), kMarkBytes);
    ++m_iSamples;
}

SessionChain SessionChain::compute(SQLite::Database &database, const QString &sReportID,
                                   const QHash<QString, QByteArray> &sealedValues)
{
    SessionChain chain;
    const std::string reportId = sReportID.toUtf8().toStdString();
    // With no session row, the chain comes back without any sample linked.
    if (!chain.startWithSession(database, reportId, sealedValues))
        return chain;
    SQLite::Statement samples(database, sampleRecordsQuery());
    samples.bind(1, reportId);
    while (samples.executeStep()) {
        const SQLite::Column value = samples.getColumn(0);
        chain.link(static_cast<const char *>(value.getBlob()), size_t(value.getBytes()));
    }
    return chain;
}

SessionChain SessionChain::compute(SQLite::Database &database, const QString &sReportID, const SampleRecords &samples)
{
    SessionChain chain;
    if (!chain.startWithSession(database, sReportID.toUtf8().toStdString(), {}))
        return chain;
    chain.m_chainMarks.reserve(samples.size() * kMarkBytes);
    for (qint64 i = 0; i < samples.size(); ++i) {
        const std::string_view record = samples.at(i);
        chain.link(record.data(), record.size());
    }
    return chain;
}

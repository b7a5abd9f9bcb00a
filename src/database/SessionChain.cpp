#include "database/SessionChain.h"

#include <SQLiteCpp/Statement.h>

#include <sodium.h>

#include <array>
#include <cstring>

namespace {

// Leads the session row's record, so that a session row can never pass for a sample.
constexpr char kRecordTag[] = "VEXO-SEAL-1";

std::string sessionRecordQuery()
{
    std::string columns;
    for (const QString &field : SessionChain::sealedFields())
        columns += ",quote(" + field.toStdString() + ")";
    return "SELECT " + columns.substr(1) + " FROM kst_sessions WHERE sReportId=? ORDER BY nId LIMIT 1;";
}

// One text per sample, joined by the database: a day of samples is read and encoded
// in one pass.
constexpr const char *kSampleRecords =
    "SELECT quote(sTimeCode)||','||quote(iPeakChannel)||','||quote(fInstantaneousPeak)||','||"
    "quote(fLoudnessHi)||','||quote(fLoudnessLo)||','||quote(fLoudnessInt) FROM kst_loudness_levels "
    "WHERE sReportId=? ORDER BY nId;";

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

SessionChain SessionChain::compute(SQLite::Database &database, const QString &sReportID,
                                   const QHash<QString, QByteArray> &sealedValues)
{
    if (sodium_init() < 0)
        throw SQLite::Exception("The hash library could not be started.");
    SessionChain chain;
    const std::string reportId = sReportID.toUtf8().toStdString();

    SQLite::Statement session(database, sessionRecordQuery());
    session.bind(1, reportId);
    if (!session.executeStep())
        return chain;
    chain.m_bFound = true;
    std::string record = kRecordTag;
    for (int i = 0; i < session.getColumnCount(); ++i) {
        const SQLite::Column value = session.getColumn(i);
        const auto sealed = sealedValues.constFind(sealedFields().at(i));
        const bool bEdited = sealed != sealedValues.constEnd();
        const auto *bytes = bEdited ? sealed->constData() : static_cast<const char *>(value.getBlob());
        const size_t length = bEdited ? size_t(sealed->size()) : size_t(value.getBytes());
        record.push_back(',');
        record.append(bytes, length);
        const Digest fieldHash = sha256(bytes, length);
        chain.m_fieldMarks.append(reinterpret_cast<const char *>(fieldHash.data()), kMarkBytes);
    }
    Digest link = sha256(record.data(), record.size());

    SQLite::Statement samples(database, kSampleRecords);
    samples.bind(1, reportId);
    std::string input;
    while (samples.executeStep()) {
        const SQLite::Column value = samples.getColumn(0);
        input.assign(reinterpret_cast<const char *>(link.data()), link.size());
        input.append(static_cast<const char *>(value.getBlob()), size_t(value.getBytes()));
        link = sha256(input.data(), input.size());
        chain.m_chainMarks.append(reinterpret_cast<const char *>(link.data()), kMarkBytes);
        ++chain.m_iSamples;
    }
    chain.m_head = QByteArray(reinterpret_cast<const char *>(link.data()), qsizetype(link.size()));
    return chain;
}

/*
 * Builds the SHA-256 chain over one session. startWithSession hashes a record made of the tag and
 * each sealed field's encoding into the first head, keeping a mark per field. link then hashes
 * each sample record onto the previous head and keeps a mark per sample. The compute overloads get
 * the samples from the tables, from a chain a reader already built (when it began at the same
 * head), or from records the writer kept. begin only starts the chain, and a reader then feeds it
 * through append.
 */
#include "seal/SessionChain.h"

#include "seal/SampleRecords.h"
#include "seal/SealTables.h"

#include <sodium.h>

#include <array>
#include <cstring>

namespace {

// Leads the session row's record, so that a session row can never pass for a sample.
constexpr char kRecordTag[] = "VEXO-SEAL-1";

using Digest = std::array<unsigned char, crypto_hash_sha256_BYTES>;

// SHA-256 of the two parts one after the other, without joining them first.
Digest sha256(const void *first, size_t firstLength, const void *second = nullptr, size_t secondLength = 0)
{
    // The hash is streamed in two updates, so hashing the head and then a record equals hashing
    // the two joined.
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    crypto_hash_sha256_update(&state, static_cast<const unsigned char *>(first), firstLength);
    if (secondLength > 0)
        crypto_hash_sha256_update(&state, static_cast<const unsigned char *>(second), secondLength);
    Digest digest{};
    crypto_hash_sha256_final(&state, digest.data());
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

bool SessionChain::startWithSession(SealTables &tables, const QString &sReportID,
                                    const QHash<QString, QByteArray> &sealedValues)
{
    // The library must be started before any hash; fail() throws and never returns.
    if (sodium_init() < 0)
        tables.fail("The hash library could not be started.");
    const QList<QByteArray> values = tables.sealedFieldValues(sReportID);
    // With no row, the chain stays unfound with an empty head and no marks.
    if (values.isEmpty())
        return false;
    m_bFound = true;
    std::string record = kRecordTag;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto sealed = sealedValues.constFind(sealedFields().at(i));
        // A value given for a field replaces the stored encoding both in the record and in that
        // field's mark; the store returns values in sealedFields() order, so position i names the
        // field.
        const QByteArray &value = sealed != sealedValues.constEnd() ? *sealed : values.at(i);
        const char *bytes = value.constData();
        const size_t length = size_t(value.size());
        // The record is the tag followed by ",value" per field: for 'A' and 5 it reads
        // VEXO-SEAL-1,'A',5.
        record.push_back(',');
        record.append(bytes, length);
        const Digest fieldHash = sha256(bytes, length);
        // The mark is the first kMarkBytes (4) bytes of the field's own hash, so 19 fields give 76
        // bytes.
        m_fieldMarks.append(reinterpret_cast<const char *>(fieldHash.data()), kMarkBytes);
    }
    const Digest link = sha256(record.data(), record.size());
    m_head = QByteArray(reinterpret_cast<const char *>(link.data()), qsizetype(link.size()));
    // m_start keeps the head of the row's link, so takeChainedSamples can tell a chain that began
    // from the same row and values.
    m_start = m_head;
    return true;
}

void SessionChain::link(const char *record, size_t length)
{
    // The new head is SHA-256 of the previous 32-byte head followed by the record, written over
    // the old head in place.
    const Digest next = sha256(m_head.constData(), size_t(m_head.size()), record, length);
    std::memcpy(m_head.data(), next.data(), next.size());
    m_chainMarks.append(reinterpret_cast<const char *>(next.data()), kMarkBytes);
    ++m_iSamples;
}

SessionChain SessionChain::compute(SealTables &tables, const QString &sReportID,
                                   const QHash<QString, QByteArray> &sealedValues)
{
    SessionChain chain;
    // No samples are read for a missing row, nor when a reader's chain already holds their links.
    if (!chain.startWithSession(tables, sReportID, sealedValues) || chain.takeChainedSamples(tables, sReportID))
        return chain;
    tables.forEachSampleRecord(sReportID,
                               [&chain](std::string_view record) { chain.link(record.data(), record.size()); });
    return chain;
}

QList<SessionChain> SessionChain::compute(SealTables &tables, const QStringList &reportIds,
                                          const QList<QHash<QString, QByteArray>> &sealedValues)
{
    QList<SessionChain> chains(reportIds.size());
    // Only sessions whose row is there are chained on, as compute() of one does.
    QStringList found;
    QList<SessionChain *> foundChains;
    for (qsizetype i = 0; i < reportIds.size(); ++i) {
        // takeChainedSamples needs m_start, so it must run after startWithSession.
        if (chains[i].startWithSession(tables, reportIds.at(i), sealedValues.at(i))
            && !chains[i].takeChainedSamples(tables, reportIds.at(i))) {
            found.append(reportIds.at(i));
            foundChains.append(&chains[i]);
        }
    }
    // The index passed back is a position in found, which matches foundChains.
    tables.forEachSampleRecordOf(found, [&foundChains](qsizetype session, std::string_view record) {
        foundChains.at(session)->link(record.data(), record.size());
    });
    return chains;
}

SessionChain SessionChain::compute(SealTables &tables, const QString &sReportID, const SampleRecords &samples)
{
    SessionChain chain;
    if (!chain.startWithSession(tables, sReportID, {}))
        return chain;
    chain.m_chainMarks.reserve(samples.size() * kMarkBytes);
    for (qint64 i = 0; i < samples.size(); ++i) {
        const std::string_view record = samples.at(i);
        chain.link(record.data(), record.size());
    }
    return chain;
}

SessionChain SessionChain::begin(SealTables &tables, const QString &sReportID,
                                 const QHash<QString, QByteArray> &sealedValues)
{
    SessionChain chain;
    // Whether the row was there is left to found().
    chain.startWithSession(tables, sReportID, sealedValues);
    return chain;
}

bool SessionChain::takeChainedSamples(SealTables &tables, const QString &sReportID)
{
    const SessionChain *chained = tables.chainedSamples(sReportID);
    // A chain begun with other sealed values, or from another row, has another start and is not
    // taken.
    if (!chained || !chained->m_bFound || chained->m_start != m_start)
        return false;
    // Field marks are not copied: this chain has already computed its own from the same row.
    m_head = chained->m_head;
    m_iSamples = chained->m_iSamples;
    m_chainMarks = chained->m_chainMarks;
    return true;
}

#pragma once

// The hash chain over one stored session, read back from its store as it stands: the
// session row's sealed fields, then every sample in logging order. docs/session-seal.md
// gives the byte encoding, so a session can be checked without this program.
//
// Every value is encoded as SQLite's quote() renders it (SealTables), so the encoding is
// that of the stored value and its storage class: a level rewritten as text, or a
// timecode set to NULL, changes the chain.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

class SampleRecords;
class SealTables;

class SessionChain
{
public:
    // The algorithm's name as the seal stores it.
    static inline const QString kAlgorithm = QStringLiteral("SHA-256 chain v1");
    // Bytes of each locating mark: the start of a field's or a link's hash.
    static constexpr int kMarkBytes = 4;
    // The sealed columns of kst_loudness_levels in encoding order: the seal's own choice,
    // which stays when the tables gain a column.
    static constexpr const char *kSampleFields =
        "sTimeCode,iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt";
    // The SQL expression that encodes a row of a file's kst_loudness_levels as its sample
    // record: kSampleFields, each quoted.
    static constexpr const char *kSampleRecord =
        "quote(sTimeCode)||','||quote(iPeakChannel)||','||quote(fInstantaneousPeak)||','||"
        "quote(fLoudnessHi)||','||quote(fLoudnessLo)||','||quote(fLoudnessInt)";

    // The sealed columns of kst_sessions in encoding order.
    static const QStringList &sealedFields();

    // Reads the session with the report id (the first row, when a file holds it twice).
    // found() is false when no session row holds it. sealedValues gives, per field, the
    // encoding to take in place of the stored value: what an edited field held when
    // the session was sealed. Throws the store's exception when it cannot be read.
    static SessionChain compute(SealTables &tables, const QString &sReportID,
                                const QHash<QString, QByteArray> &sealedValues = {});
    // The same for several sessions, one chain per report id with the edited values at
    // the same place in sealedValues: their samples are read in one pass where the
    // store can.
    static QList<SessionChain> compute(SealTables &tables, const QStringList &reportIds,
                                       const QList<QHash<QString, QByteArray>> &sealedValues);
    // The chain over the session row as read now and the samples' records as their
    // writer kept them, which must be every sample of the session as stored. Only a
    // session being sealed is chained this way, so no field has an edited value.
    static SessionChain compute(SealTables &tables, const QString &sReportID, const SampleRecords &samples);

    // A chain begun from the session row with the values a check takes for its edited
    // fields, for a reader that feeds it every sample's record as it reads them (append):
    // a check whose chain begins the same takes its links from it (SealTables::
    // chainedSamples) instead of reading the samples again. found() is false when no
    // session row holds the report id. Throws as compute() does.
    static SessionChain begin(SealTables &tables, const QString &sReportID,
                              const QHash<QString, QByteArray> &sealedValues);
    void append(std::string_view record) { link(record.data(), record.size()); }

    bool found() const { return m_bFound; }
    // Raw 32-byte hash of the last link (of the session row when it has no samples).
    QByteArray head() const { return m_head; }
    qint64 samples() const { return m_iSamples; }
    // kMarkBytes per sealed field, in sealedFields() order.
    QByteArray fieldMarks() const { return m_fieldMarks; }
    // kMarkBytes per sample: the start of each link's hash, in logging order.
    QByteArray chainMarks() const { return m_chainMarks; }

private:
    // Starts the chain with the session row; false when no row holds the report id.
    bool startWithSession(SealTables &tables, const QString &sReportID, const QHash<QString, QByteArray> &sealedValues);
    void link(const char *record, size_t length);
    // Takes the links of the samples from the chain the tables hold for the session, when
    // it began where this one begins; false when they hold none that did.
    bool takeChainedSamples(SealTables &tables, const QString &sReportID);

    bool m_bFound = false;
    QByteArray m_head;
    // The head of the session row's link, where the samples' links begin.
    QByteArray m_start;
    qint64 m_iSamples = 0;
    QByteArray m_fieldMarks;
    QByteArray m_chainMarks;
};

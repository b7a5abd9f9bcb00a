#pragma once

// The seal's rows in a session database file. Every encoding is SQLite's quote() of the
// stored value (made by SQLite, or for the samples by SessionChainEncoding), so a value's storage class shows in it: a level
// rewritten as text, or a timecode set to NULL, changes the chain. The tables beside
// the file's two are made when first written. Throws SQLite::Exception on failure.

#include "seal/SealTables.h"

#include <SQLiteCpp/Database.h>

#include <optional>

class SqliteSealTables : public SealTables
{
public:
    explicit SqliteSealTables(SQLite::Database &database)
        : m_database(database)
    {
    }

    [[noreturn]] void fail(const char *sMessage) override;
    QStringList sessions(const QString &sReportID) override;
    QStringList orphans(const QString &sReportID) override;
    bool keepsSignatures() override;
    bool holdsSignedSeals() override;
    bool sealedBeforeSignatures(const QString &sReportID) override;
    bool hasEnded(const QString &sReportID) override;
    QList<QByteArray> sealedFieldValues(const QString &sReportID) override;
    QList<StoredValue> editableValues(const QString &sReportID) override;
    void forEachSampleRecord(const QString &sReportID, const std::function<void(std::string_view)> &take) override;
    void forEachSampleRecordOf(const QStringList &reportIds,
                               const std::function<void(qsizetype, std::string_view)> &take) override;
    std::optional<SealRow> seal(const QString &sReportID) override;
    void storeSeal(const SealRow &seal) override;
    std::optional<SignatureRow> signature(const QString &sReportID) override;
    void storeSignedHistory(const QString &sReportID, qint64 iEdits, const QString &sEditHead) override;
    void storeSignature(const QString &sReportID, const QString &sPublicKey, const QString &sSignature) override;
    QByteArray signedRecord(const QString &sReportID) override;
    QList<EditRow> edits(const QString &sReportID) override;
    void appendEdit(const QString &sReportID, const QString &sEditedAt, const QString &sField,
                    const StoredValue &oldValue, const StoredValue &newValue, const QString &sHost,
                    const QString &sUser) override;
    void storeEditLink(qint64 nId, const QString &sLink) override;
    void forgetEdits(const QString &sReportID) override;
    void forgetSeal(const QString &sReportID) override;

private:
    bool hasTable(const char *sTable);

    // Where the file's earliest signed seal lies, by row and by sealing time: read once
    // for a check of many sessions, forgotten when a seal or signature is stored.
    struct FirstSigned
    {
        qint64 nId = 0;
        QString sSealedAt;
    };
    std::optional<std::optional<FirstSigned>> m_firstSigned;
    SQLite::Database &m_database;
};

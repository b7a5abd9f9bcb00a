#pragma once

// The seal's rows on a PostgreSQL server, inside one of the store's transactions. The
// seal, signature and edit tables are the file's, with the server's types
// (PostgresSessionStore.h): counts bigint, the marks bytea, texts text. Samples are in
// logging order by their number in the session. Every encoding is the one the file
// gives for the same row (ServerValueEncoding), so a session chains to the same head on
// either store. Throws pqxx's exceptions, and std::runtime_error for a failed rule.

#include "seal/SealTables.h"

#include <pqxx/transaction_base>

#include <functional>

class ServerValueEncoding;

class PostgresSealTables : public SealTables
{
public:
    PostgresSealTables(pqxx::transaction_base &work, ServerValueEncoding &encoding)
        : m_work(work)
        , m_encoding(encoding)
    {
    }

    // Called each time the server answered a read of a session's seal or samples and
    // the answer was taken in: a check of many sessions is long work made of many
    // answers, and its owner's bound on the server's silence begins again there.
    void setAnswered(std::function<void()> answered) { m_answered = std::move(answered); }

    // Makes the three tables; a step of the layout's migration.
    static void create(pqxx::transaction_base &work);

    [[noreturn]] void fail(const char *sMessage) override;
    QStringList sessions(const QString &sReportID) override;
    QStringList orphans(const QString &sReportID) override;
    bool keepsSignatures() override;
    bool holdsSignedSeals() override;
    bool hasEnded(const QString &sReportID) override;
    QList<QByteArray> sealedFieldValues(const QString &sReportID) override;
    QList<StoredValue> editableValues(const QString &sReportID) override;
    void forEachSampleRecord(const QString &sReportID, const std::function<void(std::string_view)> &take) override;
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
    // The report ids the first column of sAll gives, or of sOne for sReportID alone.
    QStringList reportIds(const char *sAll, const char *sOne, const QString &sReportID);

    void answered() const
    {
        if (m_answered)
            m_answered();
    }

    pqxx::transaction_base &m_work;
    ServerValueEncoding &m_encoding;
    std::function<void()> m_answered;
};

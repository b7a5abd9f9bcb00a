#pragma once

// The rows a seal is made of and kept in, as one store reads and writes them: the
// session's row and samples, kst_session_seals, kst_seal_signatures and
// kst_session_edits. The seal's rules (SessionChain, SealSignature, SessionEditHistory,
// SessionSealStore) are written once against this; a store gives only its statements.
//
// Every encoding handed out is that of docs/session-seal.md: the value as SQLite's
// quote() renders it. A store that is not SQLite renders the value the file would hold
// in its place, so one session chains to the same head whichever store holds it.
//
// A store's tables may be missing (a file from before seals): reads then find nothing,
// and the first write makes the table. Failures throw the store's own exception.

#include "seal/SessionEdit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string_view>

class SessionChain;

class SealTables
{
public:
    // A stored value with its storage class, as SQLite names it (SQLITE_TEXT,
    // SQLITE_NULL ...): an edit keeps the class of what it replaced.
    struct StoredValue
    {
        int iType = 0;
        QByteArray bytes;
        friend bool operator==(const StoredValue &, const StoredValue &) = default;
    };

    // A row of kst_session_seals.
    struct SealRow
    {
        QString sReportID;
        QString sAlgorithm;
        qint64 iSamples = 0;
        QString sChainHead;
        QString sSealedAt;
        QString sHost;
        int iOccasion = 0;
        QByteArray fieldMarks;
        QByteArray chainMarks;
    };

    // A row of kst_seal_signatures; the key and signature as stored texts, absent when NULL.
    struct SignatureRow
    {
        qint64 iEdits = 0;
        QString sEditHead;
        std::optional<QString> sPublicKey;
        std::optional<QString> sSignature;
    };

    // A row of kst_session_edits: its texts, the encodings of its old and new value,
    // its stored link (absent when NULL) and its edit record.
    struct EditRow
    {
        qint64 nId = 0;
        SessionEdit edit;
        QByteArray oldValue;
        QByteArray newValue;
        std::optional<QString> sLink;
        QByteArray record;
    };

    virtual ~SealTables() = default;

    // Throws the store's exception with the message.
    [[noreturn]] virtual void fail(const char *sMessage) = 0;

    // The report ids of the session rows, oldest first: all, or those equal to sReportID
    // when it is not empty.
    virtual QStringList sessions(const QString &sReportID) = 0;
    // The report ids that the seal, signature, edit or sample tables hold without a
    // session row, sorted: all, or only sReportID when it is not empty.
    virtual QStringList orphans(const QString &sReportID) = 0;
    // The store keeps seals' signatures (kst_seal_signatures is there): a seal without
    // its signature row had it removed. A file from before signatures has none.
    virtual bool keepsSignatures() = 0;
    // Some seal in the store is signed: among them, one stored unsigned had its
    // signature removed. A file whose every seal was stored unsigned (no station key
    // could be used, or seals from before signatures edited since) holds none.
    virtual bool holdsSignedSeals() = 0;
    // The session's seal was stored before any signed seal of the store, both by its
    // row's place and by its sealing time: it may come from before signatures, and
    // having none, or an unsigned row from an edit since, is not a signature removed.
    // False while the store holds no signed seal, and in a store that kept signatures
    // from its first seal on (a server).
    virtual bool sealedBeforeSignatures(const QString &sReportID)
    {
        Q_UNUSED(sReportID);
        return false;
    }
    // The session's row has an end timecode.
    virtual bool hasEnded(const QString &sReportID) = 0;
    // The encodings of the session's row (the first, should the id be there twice) in
    // SessionChain::sealedFields() order; empty when no row holds the id.
    virtual QList<QByteArray> sealedFieldValues(const QString &sReportID) = 0;
    // The same row's SessionEditHistory::editableFields(), as stored.
    virtual QList<StoredValue> editableValues(const QString &sReportID) = 0;
    // Hands each of the session's sample records to `take`, in logging order.
    virtual void forEachSampleRecord(const QString &sReportID, const std::function<void(std::string_view)> &take) = 0;
    // The same for several sessions (distinct report ids), each record with its session's
    // place in reportIds; each session's in logging order, the sessions in any order. A
    // store may read them all in one pass.
    virtual void forEachSampleRecordOf(const QStringList &reportIds,
                                       const std::function<void(qsizetype, std::string_view)> &take)
    {
        for (qsizetype i = 0; i < reportIds.size(); ++i)
            forEachSampleRecord(reportIds.at(i), [&take, i](std::string_view record) { take(i, record); });
    }
    // A chain of the session's samples that a reader of them computed as it read them
    // (SessionChain::begin), to stand for reading them again; none by default. A chain
    // begun otherwise than a check begins it is not taken.
    virtual const SessionChain *chainedSamples(const QString &sReportID)
    {
        Q_UNUSED(sReportID);
        return nullptr;
    }

    virtual std::optional<SealRow> seal(const QString &sReportID) = 0;
    // Stores the seal, replacing one of the same session.
    virtual void storeSeal(const SealRow &seal) = 0;

    virtual std::optional<SignatureRow> signature(const QString &sReportID) = 0;
    // Stores the history's count and head for the session's seal, unsigned, replacing
    // its row.
    virtual void storeSignedHistory(const QString &sReportID, qint64 iEdits, const QString &sEditHead) = 0;
    virtual void storeSignature(const QString &sReportID, const QString &sPublicKey, const QString &sSignature) = 0;
    // The signed record built from the session's seal and signature rows as stored;
    // empty when either is missing.
    virtual QByteArray signedRecord(const QString &sReportID) = 0;

    // The session's edits, oldest first.
    virtual QList<EditRow> edits(const QString &sReportID) = 0;
    // Appends an edit without its link.
    virtual void appendEdit(const QString &sReportID, const QString &sEditedAt, const QString &sField,
                            const StoredValue &oldValue, const StoredValue &newValue, const QString &sHost,
                            const QString &sUser) = 0;
    virtual void storeEditLink(qint64 nId, const QString &sLink) = 0;
    virtual void forgetEdits(const QString &sReportID) = 0;
    // Removes the session's seal, signature and edit rows.
    virtual void forgetSeal(const QString &sReportID) = 0;
};

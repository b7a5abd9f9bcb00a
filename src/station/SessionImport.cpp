/*
 * Copies sessions from a SQLite session file into a PostgreSQL server through pqxx. OpenFile and
 * OpenServer must both succeed before Run. Run first reads every header and counts how many
 * headers share each report id, then hands each session to copy, which uses one transaction per
 * session. copy checks what the server already holds, inserts the header as parameters, then
 * streams the samples with COPY, numbered from 1 in the file's nId order. Refusals are kept per
 * session, while a lost server or a file read error ends the whole run.
 */
#include "station/SessionImport.h"

#include "postgres/PostgresSessionStore.h"
#include "postgres/ServerSessionColumns.h"
#include "store/ServerConnInfo.h"
#include "store/SessionTables.h"
#include "text/ExceptionText.h"

#include <QFile>
#include <QHash>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <pqxx/pqxx>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The header columns copied, under the names both layouts share.
constexpr std::size_t kSessionColumnCount = ServerSessionColumns::kHeaderSize;
// Where the report id and the title lie among them.
constexpr std::size_t kReportIdColumn = ServerSessionColumns::headerIndex("sReportId");
constexpr std::size_t kTitleColumn = ServerSessionColumns::headerIndex("sTitle");
// The file's samples without their report id and number, which the server's copy gets
// from the session and their order.
const SessionTables::Columns kFileSampleValues = SessionTables::fileValues(SessionTables::kSamples);
// Two fewer than the file's sample columns, because copy supplies the report id and the number
// itself.
constexpr std::size_t kFileSampleValueCount = SessionTables::fileColumnCount(SessionTables::kSamples) - 2;
// Ordering by nId makes the server's numbering from 1 follow the file's logging order.
const std::string kFileSamples = "SELECT " + SessionTables::list(kFileSampleValues)
                                 + " FROM kst_loudness_levels WHERE sReportId=? ORDER BY nId";
// The server's samples: the report id, the number, then the file's values in their order
// (the description puts both before every value).
const std::vector<std::string> kServerSampleColumns = [] {
    // PostgreSQL folds unquoted identifiers to lower case, so the names are given in that form.
    std::vector<std::string> columns;
    for (const SessionTables::Column *column :
         SessionTables::inserted(SessionTables::kSamples, SessionTables::Dialect::Server))
        columns.push_back(QString::fromLatin1(column->name).toLower().toStdString());
    return columns;
}();
// Both counts come in one round trip from the same $1; no session but some samples means a header
// is missing.
constexpr const char *kServerCounts =
    "SELECT (SELECT COUNT(*) FROM kst_sessions WHERE sReportId=$1),"
    "(SELECT COUNT(*) FROM kst_loudness_levels WHERE sReportId=$1)";

using Cell = std::optional<std::string>;

// A cell of the file as the server reads it: integers and reals in full (SQLite's own
// text form of a real keeps only 15 digits), texts as they are, NULL as NULL. The
// server casts each to its column's type and refuses what does not fit.
Cell cell(const SQLite::Column &column)
{
    const int type = column.getType();
    if (type == SQLite::Null)
        return std::nullopt;
    if (type == SQLite::INTEGER)
        return std::to_string(column.getInt64());
    if (type == SQLite::FLOAT) {
        char digits[32];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, up to 17 significant digits, and that fits in 32 characters.
        const auto end = std::to_chars(std::begin(digits), std::end(digits), column.getDouble()).ptr;
        return std::string(digits, end);
    }
    std::string text = column.getString();
    // The server's texts cannot hold a NUL character, and cutting the text short there
    // would alter the record.
    if (text.find('\0') != std::string::npos)
        throw std::invalid_argument("A text holds a NUL character, which the server cannot store.");
    return text;
}

// A null pointer stands for SQL NULL. The pointer is valid only while the Cell it came from lives.
const char *pointer(const Cell &value)
{
    return value ? value->c_str() : nullptr;
}

} // namespace

struct SessionImport::Source
{
    // Without a create flag, a missing file makes the constructor throw instead of creating an
    // empty database.
    explicit Source(const QString &sFileName)
        : file(QFile::encodeName(sFileName).toStdString(), SQLite::OPEN_READONLY)
    {
    }
    SQLite::Database file;
};

struct SessionImport::Target
{
    // The connection is made in the constructor, so a failure throws out of make_unique and
    // OpenServer catches it.
    explicit Target(const QString &sConnInfo)
        : link(ServerConnInfo::WithConnectTimeout(sConnInfo).toStdString())
    {
    }
    pqxx::connection link;
};

struct SessionImport::FileSession
{
    std::array<Cell, kSessionColumnCount> cells;
    QString sReportID;
    QString sTitle;
    // Why the header cannot be copied as it is.
    QString sUnreadable;
};

SessionImport::SessionImport() = default;

SessionImport::~SessionImport() = default;

bool SessionImport::OpenFile(const QString &sFileName)
{
    // The old file is dropped first, so after a failed open no file is held and Run will not
    // start.
    m_source.reset();
    try {
        auto source = std::make_unique<Source>(sFileName);
        SQLite::Statement tables(source->file,
                                 "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name IN "
                                 "('kst_sessions','kst_loudness_levels')");
        // Both tables must exist; a file with only one of them is treated as holding no sessions.
        if (!tables.executeStep() || tables.getColumn(0).getInt() != 2) {
            m_sLastError = QStringLiteral("%1 holds no session tables.").arg(sFileName);
            return false;
        }
        m_source = std::move(source);
        return true;
    } catch (const std::exception &e) {
        m_sLastError = QStringLiteral("%1 is not a readable session database: %2")
                           .arg(sFileName, ExceptionText::What(e).trimmed());
        return false;
    }
}

bool SessionImport::OpenServer(const QString &sConnInfo)
{
    m_target.reset();
    // The store makes the tables of an empty database and refuses a newer layout.
    PostgresSessionStore store;
    // The store is opened only to create or check the tables and is closed at once; copying uses
    // Target's own connection.
    if (!store.Open(sConnInfo)) {
        m_sLastError = store.lastError();
        return false;
    }
    store.close();
    try {
        m_target = std::make_unique<Target>(sConnInfo);
        return true;
    } catch (const std::exception &e) {
        m_sLastError = ExceptionText::What(e).trimmed();
        return false;
    }
}

int SessionImport::count(Result result) const
{
    return int(std::count_if(m_outcomes.cbegin(), m_outcomes.cend(),
                             [result](const Outcome &outcome) { return outcome.result == result; }));
}

bool SessionImport::Run(const Progress &progress)
{
    // The outcomes are cleared even when Run fails straight away, so they never belong to an
    // earlier run.
    m_outcomes.clear();
    if (!m_source || !m_target) {
        m_sLastError = QStringLiteral("The file and the server must both be open.");
        return false;
    }
    std::vector<FileSession> sessions;
    QHash<QString, int> sharing;
    try {
        SQLite::Statement headers(m_source->file, "SELECT " + ServerSessionColumns::list(ServerSessionColumns::header())
                                                      + " FROM kst_sessions ORDER BY nId");
        while (headers.executeStep()) {
            FileSession session;
            // A NUL in a header cell marks only this session unreadable. Cells after the failing
            // one stay null, so its report id may come out empty.
            try {
                for (std::size_t i = 0; i < kSessionColumnCount; ++i)
                    session.cells[i] = cell(headers.getColumn(int(i)));
            } catch (const std::invalid_argument &e) {
                session.sUnreadable = QString::fromUtf8(e.what());
            }
            session.sReportID = QString::fromStdString(session.cells[kReportIdColumn].value_or(std::string()));
            session.sTitle = QString::fromStdString(session.cells[kTitleColumn].value_or(std::string()));
            // Counted before any copy, so each session sharing an id is refused, e.g. two headers
            // with id "R1" each get iSharing 2.
            ++sharing[session.sReportID];
            sessions.push_back(std::move(session));
        }
    } catch (const std::exception &e) {
        m_sLastError = QStringLiteral("Cannot read the file: %1").arg(ExceptionText::What(e).trimmed());
        return false;
    }
    const int iTotal = int(sessions.size());
    for (int i = 0; i < iTotal; ++i) {
        const FileSession &session = sessions[std::size_t(i)];
        if (progress)
            progress(i + 1, iTotal, session.sReportID);
        try {
            // The catches run from narrow to broad: losing the server or failing to read the file
            // ends the run. Any other exception, such as the server rejecting a value, refuses
            // only this session; its transaction is aborted when work is destroyed.
            m_outcomes.append(copy(session, sharing.value(session.sReportID)));
        } catch (const pqxx::broken_connection &e) {
            m_sLastError = QStringLiteral("The server was lost: %1").arg(ExceptionText::What(e).trimmed());
            return false;
        } catch (const pqxx::in_doubt_error &e) {
            m_sLastError = QStringLiteral("The server was lost while storing session %1: %2")
                               .arg(session.sReportID, ExceptionText::What(e).trimmed());
            return false;
        } catch (const SQLite::Exception &e) {
            m_sLastError = QStringLiteral("Cannot read the file: %1").arg(ExceptionText::What(e).trimmed());
            return false;
        } catch (const std::exception &e) {
            m_outcomes.append({session.sReportID, session.sTitle, Result::Refused, ExceptionText::What(e).trimmed()});
        }
    }
    return true;
}

SessionImport::Outcome SessionImport::copy(const FileSession &session, int iSharing)
{
    // Starts as Refused with the unreadable reason, so each early return needs to set only
    // sReason.
    Outcome outcome{session.sReportID, session.sTitle, Result::Refused, session.sUnreadable};
    if (!session.sUnreadable.isEmpty())
        return outcome;
    if (session.sReportID.isEmpty()) {
        outcome.sReason = QStringLiteral("it has no report id");
        return outcome;
    }
    if (iSharing > 1) {
        outcome.sReason = QStringLiteral(
                              "%1 sessions of the file share this report id, so their samples cannot be "
                              "told apart")
                              .arg(iSharing);
        return outcome;
    }
    // A non-empty sReportID means this cell holds a value, because a null cell gave an empty id.
    const std::string sReportID = *session.cells[kReportIdColumn];

    // If anything below throws, work's destructor aborts the transaction, so neither the header
    // nor any samples of this session remain.
    pqxx::work work(m_target->link);
    const pqxx::row counts = work.exec_params1(kServerCounts, sReportID);
    const long long iServerSessions = counts[0].as<long long>();
    const long long iServerSamples = counts[1].as<long long>();
    // A header already on the server is never written again. The file's sample count only chooses
    // between AlreadyThere and a refusal, e.g. 1200 on the server against 1180 in the file is
    // refused.
    if (iServerSessions > 0) {
        SQLite::Statement samples(m_source->file, "SELECT COUNT(*) FROM kst_loudness_levels WHERE sReportId=?");
        samples.bind(1, sReportID);
        samples.executeStep();
        const long long iFileSamples = samples.getColumn(0).getInt64();
        if (iFileSamples == iServerSamples) {
            outcome.result = Result::AlreadyThere;
        } else {
            outcome.sReason = QStringLiteral("the server holds it with %1 samples, the file with %2")
                                  .arg(iServerSamples)
                                  .arg(iFileSamples);
        }
        return outcome;
    }
    // No header but some samples: adding a header here would join this file's samples to them.
    if (iServerSamples > 0) {
        outcome.sReason = QStringLiteral("the server holds %1 samples of it without its header").arg(iServerSamples);
        return outcome;
    }

    // The pointers point into session.cells, which outlives the exec call below.
    std::vector<const char *> header;
    header.reserve(session.cells.size());
    for (const Cell &value : session.cells)
        header.push_back(pointer(value));
    // The header is inserted before the samples, inside the same transaction.
    work.exec_params0(ServerSessionColumns::insert(ServerSessionColumns::header()),
                      pqxx::prepare::make_dynamic_params(header));

    SQLite::Statement samples(m_source->file, kFileSamples);
    samples.bind(1, sReportID);
    // The samples go to the server with COPY in the order of kServerSampleColumns: report id,
    // number, then the file's values.
    pqxx::stream_to copy(work, "kst_loudness_levels", kServerSampleColumns);
    long long iNumber = 0;
    std::array<Cell, kFileSampleValueCount> values;
    while (samples.executeStep()) {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = cell(samples.getColumn(int(i)));
        // The number restarts at 1 for each session and follows nId order, e.g. the third row read
        // gets "3".
        const std::string sNumber = std::to_string(++iNumber);
        // sNumber and values must outlive the write below, which they do within this pass of the
        // loop.
        std::array<const char *, kFileSampleValueCount + 2> row = {sReportID.c_str(), sNumber.c_str()};
        for (std::size_t i = 0; i < values.size(); ++i)
            row[i + 2] = pointer(values[i]);
        copy << row;
    }
    // complete() ends the COPY stream, which must be finished before the transaction can commit.
    copy.complete();
    work.commit();
    outcome.result = Result::Copied;
    return outcome;
}

// Seals, their signatures and edit histories read back from a database file that
// someone else changed: starting from a session the program sealed, signed and edited
// twice, the input rewrites any cell of the session, sample, seal, signature and edit
// tables with a value of any storage class, deletes rows or adds them, and names the
// keys to trust as a key list would. The verifier must never crash, must give one
// verdict per session row, and must find an untouched file intact.

#include "seal/SealKeyText.h"
#include "seal/SealVerdict.h"
#include "seal/SessionEditHistory.h"
#include "seal/StationKey.h"
#include "store/SessionSealStore.h"
#include "store/dbSQLite.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void require(bool condition)
{
    // A failed check stops the run with a trap, which the fuzzer reports as a crash together with
    // the input that caused it.
    if (!condition)
        __builtin_trap();
}

// Reads the fuzz input front to back. Once it is used up, byte() gives 0 and bytes() gives fewer
// bytes or none, so every choice made after the end takes its zero case instead of failing.
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool atEnd() const { return m_pos >= m_size; }
    uint8_t byte() { return atEnd() ? 0 : m_data[m_pos++]; }
    QByteArray bytes(size_t count)
    {
        // Caps the count at what is left. For example, with m_size 10, m_pos 8 and count 5, only 2
        // bytes are taken; the inner min keeps the subtraction from wrapping.
        count = std::min(count, m_size - std::min(m_pos, m_size));
        const QByteArray taken(reinterpret_cast<const char *>(m_data + m_pos), static_cast<qsizetype>(count));
        m_pos += count;
        return taken;
    }
    template <typename T>
    T value()
    {
        // Zero-initialised so that a short read leaves the remaining bytes zero: an int64_t read
        // with 3 bytes left keeps its other 5 bytes at zero.
        T result{};
        const QByteArray raw = bytes(sizeof result);
        std::memcpy(&result, raw.constData(), static_cast<size_t>(raw.size()));
        return result;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

const QString kReportId = QStringLiteral("F0F0F0F0-0000-4000-8000-0000000000AA");
constexpr std::array<const char *, 5> kTables{"kst_sessions", "kst_loudness_levels", "kst_session_seals",
                                              "kst_seal_signatures", "kst_session_edits"};

// Built once. dir holds the template and the changed copy, and columns lists each table's column
// names in kTables order.
struct Template
{
    QTemporaryDir dir;
    QByteArray image;
    QByteArray publicKey;
    QList<QStringList> columns;
};

// Column 1 of table_info is the column name, in declaration order; mutate treats the first name as
// the row key nId.
QStringList columnsOf(SQLite::Database &db, const char *table)
{
    QStringList names;
    SQLite::Statement info(db, std::string("PRAGMA table_info(") + table + ")");
    while (info.executeStep())
        names << QString::fromStdString(info.getColumn(1).getString());
    return names;
}

// A session logged, ended (sealed and signed) and edited twice by the program.
Template &sealedTemplate()
{
    // The static initialiser runs the logging, sealing and editing only once per process, and
    // every run starts from the same image.
    static Template made = [] {
        Template t;
        // The configuration home is set to the temporary folder before the program's database and
        // key code first runs.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(t.dir.path()));
        const QString path = t.dir.filePath(QStringLiteral("template.db3"));
        TdbSQLite database;
        require(database.CreateSQLiteDB(path) == TCreateDBResult::Created);
        require(database.OpenSQLiteDB(path));
        TSessionInfo session;
        session.sReportID = kReportId;
        session.sReportVersion = QStringLiteral("1");
        session.sShowTitle = QStringLiteral("Evening News");
        session.sNotes = QStringLiteral("first");
        require(database.InsertSession(session));
        for (int i = 0; i < 3; ++i)
            require(database.InsertSessionData(kReportId, QStringLiteral("1"), QStringLiteral("10:00:0%1:00").arg(i), 0,
                                               0, -20.5, -30.25, -3.1, -23.4, 3, i));
        session.sTimeCodeStart = QStringLiteral("10:00:00:00");
        session.sTimeCodeEnd = QStringLiteral("10:00:02:00");
        require(database.EndSession(session));
        session.sShowTitle = QStringLiteral("Late News");
        require(database.EditSessionInformation(session));
        session.sNotes = QStringLiteral("second");
        require(database.EditSessionInformation(session));
        // The database is closed before the file is opened again read-only and then copied into
        // the image.
        database.close();
        t.publicKey = StationKey::station().publicKey();
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        for (const char *table : kTables)
            t.columns << columnsOf(db, table);
        QFile file(path);
        require(file.open(QIODevice::ReadOnly));
        t.image = file.readAll();
        return t;
    }();
    return made;
}

// The seal's own texts are offered as they are, or the input would hardly ever reach
// past the algorithm's name or a field's.
void bindValue(SQLite::Statement &statement, int index, Input &in, const Template &t)
{
    // One input byte picks the storage class. 0 is NULL, 1 is an integer, 2 is a real, 3 is text
    // of 0 to 47 bytes, 4 is a blob of 0 to 39 bytes, and 5 to 7 are the fixed texts.
    switch (in.byte() % 8) {
    case 0:
        statement.bind(index);
        break;
    case 1:
        statement.bind(index, in.value<int64_t>());
        break;
    case 2:
        statement.bind(index, in.value<double>());
        break;
    case 3: {
        // The length byte is read before the bytes it counts.
        const QByteArray text = in.bytes(in.byte() % 48);
        statement.bind(index, text.toStdString());
        break;
    }
    case 4: {
        const QByteArray blob = in.bytes(in.byte() % 40);
        statement.bind(index, blob.constData(), int(blob.size()));
        break;
    }
    case 5:
        statement.bind(index, kReportId.toStdString());
        break;
    case 6:
        statement.bind(index, SealKeyText::publicKey(t.publicKey).toStdString());
        break;
    default: {
        static const std::array<const char *, 6> words{"SHA-256 chain v1", "sTitle", "sNotes", "sNo",
                                                       "Late News",        "second"};
        statement.bind(index, words.at(in.byte() % words.size()));
        break;
    }
    }
}

void mutate(SQLite::Database &db, Input &in, const Template &t)
{
    // Three bytes are consumed in this order: the table, a row id from 0 to 5, and the action.
    // Action 0 deletes, 1 inserts, and 2 and 3 update.
    const int iTable = in.byte() % int(kTables.size());
    const QStringList &columns = t.columns.at(iTable);
    const QString table = QString::fromLatin1(kTables.at(iTable));
    const int64_t nId = in.byte() % 6;
    switch (in.byte() % 4) {
    case 0: {
        SQLite::Statement drop(db, QStringLiteral("DELETE FROM %1 WHERE nId=?").arg(table).toStdString());
        drop.bind(1, nId);
        drop.exec();
        break;
    }
    case 1: {
        QStringList placeholders;
        // There is one placeholder per column after nId. The new row's id is left to SQLite, and
        // OR REPLACE lets a row that clashes on a unique key replace the old one.
        for (qsizetype i = 1; i < columns.size(); ++i)
            placeholders << QStringLiteral("?");
        SQLite::Statement insert(db, QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                                         .arg(table, columns.mid(1).join(u','), placeholders.join(u','))
                                         .toStdString());
        for (int column = 1; column < columns.size(); ++column)
            bindValue(insert, column, in, t);
        insert.exec();
        break;
    }
    default: {
        // The pick skips index 0, nId, so an update never changes a row's id.
        const QString column = columns.at(1 + in.byte() % (columns.size() - 1));
        SQLite::Statement update(
            db, QStringLiteral("UPDATE OR REPLACE %1 SET %2=? WHERE nId=?").arg(table, column).toStdString());
        bindValue(update, 1, in, t);
        update.bind(2, nId);
        update.exec();
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Template &t = sealedTemplate();
    // The copy is rewritten from the image on every run, so each input's changes start from the
    // sealed session.
    static const QString path = t.dir.filePath(QStringLiteral("changed.db3"));

    Input in(data, size);
    // The keys to trust, as vexo-verify --public-key reads them from a file.
    QList<QByteArray> trusted;
    int iBadLine = 0;
    // A key list that fails to read must name a bad line and leave no key. A first byte of 5, for
    // example, offers 5 bytes of key text.
    if (!SealKeyText::readList(in.bytes(in.byte() % 128), trusted, iBadLine))
        require(iBadLine > 0 && trusted.isEmpty());
    // An even byte adds the station key that sealed the template; an odd byte trusts only what the
    // list gave.
    if (in.byte() % 2 == 0)
        trusted << t.publicKey;

    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(t.image) == t.image.size());
    file.close();
    int iChanges = 0;
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        // Changes skip waiting for the disk; the copy is discarded on the next run.
        db.exec("PRAGMA synchronous=OFF");
        // Between 0 and 5 changes are attempted, stopping early once the input is used up.
        // iChanges also counts refused changes, so any attempt turns off the intact check.
        for (int i = in.byte() % 6; i > 0 && !in.atEnd(); --i, ++iChanges) {
            try {
                mutate(db, in, t);
            } catch (const SQLite::Exception &) {
                // A change SQLite refuses (a constraint) is no change.
            }
        }
    }

    // The writable connection was closed at the end of the block above, before this read-only one
    // opens.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    const int iSessions = db.execAndGet("SELECT COUNT(*) FROM kst_sessions").getInt();
    const QList<SealVerdict> verdicts = SessionSealStore::verify(db, {}, trusted);
    // The verifier must give exactly one verdict for each row left in kst_sessions, including
    // after rows have been deleted or added.
    require(verdicts.size() == iSessions);
    for (const SealVerdict &verdict : verdicts) {
        require(!verdict.text().isEmpty());
        // These results are discarded; the calls only have to survive whatever the changed rows
        // hold.
        verdict.keyFingerprint();
        SessionEditHistory::list(db, verdict.sReportID);
    }
    // With no change attempted and the sealing key trusted, the one session must be reported
    // intact with the template's two edits.
    if (iChanges == 0 && trusted.contains(t.publicKey))
        require(verdicts.size() == 1 && verdicts.at(0).text() == QLatin1String("intact (2 edits)"));
    return 0;
}

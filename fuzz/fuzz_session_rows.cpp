// Session and sample rows read back from a database file that someone else wrote:
// every column may hold any storage type (integer, real including infinities, text,
// blob or NULL), report ids may or may not match. The readers must never crash, and
// every real they hand out must be finite; a session's samples must carry its report id.

#include "store/dbSQLite.h"

#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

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
        count = std::min(count, m_size - std::min(m_pos, m_size));
        const QByteArray taken(reinterpret_cast<const char *>(m_data + m_pos), static_cast<qsizetype>(count));
        m_pos += count;
        return taken;
    }
    template <typename T>
    T value()
    {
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

QStringList columnsOf(SQLite::Database &db, const char *table)
{
    QStringList names;
    SQLite::Statement info(db, std::string("PRAGMA table_info(") + table + ")");
    while (info.executeStep())
        names << QString::fromStdString(info.getColumn(1).getString());
    return names;
}

// Binds one value of a type the input chooses; report ids are often copied from a
// session so that sample rows belong to it.
void bindValue(SQLite::Statement &insert, int index, Input &in, const QByteArray &reportId)
{
    switch (in.byte() % 6) {
    case 0:
        insert.bind(index);
        break;
    case 1:
        insert.bind(index, in.value<int64_t>());
        break;
    case 2:
        insert.bind(index, in.value<double>());
        break;
    case 3: {
        const QByteArray text = in.bytes(in.byte() % 48);
        insert.bind(index, text.toStdString());
        break;
    }
    case 4: {
        const QByteArray blob = in.bytes(in.byte() % 16);
        insert.bind(index, blob.constData(), blob.size());
        break;
    }
    default:
        insert.bind(index, reportId.toStdString());
        break;
    }
}

void fillTable(SQLite::Database &db, const char *table, const QStringList &columns, Input &in,
               const QByteArray &reportId, int rows)
{
    QStringList placeholders;
    for (qsizetype i = 1; i < columns.size(); ++i)
        placeholders << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(QLatin1String(table), columns.mid(1).join(u','), placeholders.join(u','));
    SQLite::Statement insert(db, sql.toStdString());
    for (int row = 0; row < rows && !in.atEnd(); ++row) {
        insert.reset();
        insert.clearBindings();
        for (int column = 1; column < columns.size(); ++column)
            bindValue(insert, column, in, reportId);
        insert.exec();
    }
}

void readEveryColumn(const TdbResultSet &rows)
{
    for (const QString &column : rows.columnNames()) {
        require(std::isfinite(rows.real(column)));
        rows.integer(column);
        rows.text(column);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("sessions.DB3"));
    static TdbSQLite database;
    static QStringList sessionColumns;
    static QStringList levelColumns;
    if (sessionColumns.isEmpty()) {
        require(database.CreateSQLiteDB(path) == TCreateDBResult::Created);
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        sessionColumns = columnsOf(db, "kst_sessions");
        levelColumns = columnsOf(db, "kst_loudness_levels");
    }

    Input in(data, size);
    const QByteArray reportId = in.bytes(in.byte() % 40);
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        // The file is scratch: no need to wait for the disk on every run.
        db.exec("PRAGMA synchronous=OFF");
        SQLite::Transaction transaction(db);
        db.exec("DELETE FROM kst_loudness_levels; DELETE FROM kst_sessions;");
        fillTable(db, "kst_sessions", sessionColumns, in, reportId, 1 + in.byte() % 3);
        fillTable(db, "kst_loudness_levels", levelColumns, in, reportId, in.byte() % 8);
        transaction.commit();
    }

    require(database.VerifySQLiteDB(path));
    TdbResultSet sessions;
    database.RetreiveSessionList(sessions);
    for (sessions.first(); !sessions.atEnd(); sessions.next()) {
        readEveryColumn(sessions);
        const QString id = sessions.text(QStringLiteral("sReportId"));
        TdbResultSet samples;
        database.RetreiveSessionData(id, {}, samples);
        for (samples.first(); !samples.atEnd(); samples.next()) {
            readEveryColumn(samples);
            require(samples.text(QStringLiteral("sReportId")) == id);
        }
    }
    database.close();
    return 0;
}

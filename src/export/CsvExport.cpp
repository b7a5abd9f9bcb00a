/*
 * Writes a session as a Latin-1 CSV through ExportFile: an optional block of session information
 * with CRLF line ends, a header row, then one data row per sample. Text lines pass through
 * ChunkedWriter::add. Data rows skip QString: CellWriter appends their bytes straight into the
 * writer's buffer, then done() is called. Both paths write to the file once 64 KiB have gathered.
 * Every cell, header cells included, is followed by the separator. At the end the rest is flushed
 * and the file committed.
 */
#include "export/CsvExport.h"

#include "browse/SessionCells.h"
#include "browse/SessionTexts.h"
#include "export/ExportFile.h"
#include "export/LevelTexts.h"
#include "settings/DataSelection.h"
#include "settings/InstrumentDescription.h"
#include "store/LoadedSession.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

#include <QByteArray>

#include <charconv>
#include <utility>

namespace CsvExport {

namespace {

// Written to the file whenever this much has gathered; a failed write ends the export.
constexpr qsizetype kChunkBytes = 64 * 1024;

// A buffer that is written out once it reaches kChunkBytes. Any write failure is returned to the
// caller, which abandons the export.
class ChunkedWriter
{
public:
    explicit ChunkedWriter(ExportFile &file)
        : m_file(file)
    {
        // The extra 4096 bytes leave room for the line that pushes the buffer past the threshold,
        // so it usually needs no reallocation.
        m_buffer.reserve(kChunkBytes + 4096);
    }

    bool add(const QString &sText)
    {
        // toLatin1 turns characters Latin-1 lacks into '?'.
        m_buffer += sText.toLatin1();
        return m_buffer.size() < kChunkBytes || flush();
    }

    // The buffer to append bytes to directly; call done() after a line.
    QByteArray &buffer() { return m_buffer; }
    bool done() { return m_buffer.size() < kChunkBytes || flush(); }

    // The buffer is cleared even when the write fails.
    bool flush()
    {
        const bool bWritten = m_file.write(m_buffer);
        m_buffer.clear();
        return bWritten;
    }

private:
    ExportFile &m_file;
    QByteArray m_buffer;
};

// Data cells written straight as Latin-1 bytes, with the decimal conversion done on
// the bytes: a day's 518,400 cells would otherwise each make and convert a few
// strings. Every cell reads exactly as SessionCells::Text makes it.
class CellWriter
{
public:
    // The decimal and separator texts are converted to Latin-1 once. They are appended as byte
    // arrays, so they may be longer than one character.
    explicit CellWriter(const TCSVOptions &options)
        : m_decimal(options.sCSVDecimalChar.toLatin1())
        , m_separator(options.sCSVSeparationChar.toLatin1())
    {
    }

    void append(QByteArray &line, const TSessionSamples &samples, int row, DataSelection::DataColumn column)
    {
        using Kind = SessionCells::TCellValue::Kind;
        const SessionCells::TCellValue value = SessionCells::Value(samples, row, column);
        switch (value.kind) {
        case Kind::Integer:
            appendInteger(line, value.iInteger);
            break;
        case Kind::Level:
            appendLevel(line, value.fLevel);
            break;
        case Kind::TimeCode:
            for (const QChar c : value.sTimeCode)
                appendConverted(line, c.unicode() < 0x100 ? char(c.unicode()) : '?');
            break;
        }
        line += m_separator;
    }

private:
    void appendConverted(QByteArray &line, char c)
    {
        if (c == '.' || c == ',')
            line += m_decimal;
        else
            line += c;
    }

    // Whole numbers have neither point nor comma.
    static void appendInteger(QByteArray &line, int value)
    {
        // Sixteen characters hold any 32-bit int, the longest being "-2147483648" at 11.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        line.append(digits, end - digits);
    }

    void appendLevel(QByteArray &line, double value)
    {
        // Every '.' or ',' in the level's text is replaced by the decimal text as it is appended.
        for (const char c : m_levels.text(value))
            appendConverted(line, c);
    }

    const QByteArray m_decimal;
    const QByteArray m_separator;
    TLevelTexts m_levels;
};

QString instrumentTypeName(const QString &sInstrument)
{
    return InstrumentDescription::read(sInstrument).sTypeName;
}

// A field quoted as RFC 4180 does, its quotes doubled, only when it would otherwise
// run into the next field or line: every other field is written as it always was.
QString blockField(const QString &sField, const QString &sSeparator)
{
    // The empty-separator test matters because contains() with an empty string would report a
    // match. Example: a field with a quote between two letters becomes that text with the quote
    // doubled, wrapped in quotes.
    const bool bQuoted = (!sSeparator.isEmpty() && sField.contains(sSeparator)) || sField.contains(QLatin1Char('"'))
                         || sField.contains(QLatin1Char('\r')) || sField.contains(QLatin1Char('\n'));
    if (!bQuoted)
        return sField;
    QString quoted = sField;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Example: "-23.0" with "," gives "-23,0". An empty decimal text drops every point and comma.
QString ConvertDecimalChar(const QString &sText, const QString &sDecimalChar)
{
    QString result;
    result.reserve(sText.size());
    for (const QChar c : sText) {
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            result += sDecimalChar;
        else
            result += c;
    }
    return result;
}

ExportResult ExportSessionCSV(const QString &sFileName, const TLoadedSession &session, const TSessionTexts &texts,
                              const TDataOptions &dataOptions, const TCSVOptions &options, int iLNG,
                              const ExportProgress &progress)
{
    ExportFile file(sFileName);
    if (!file.open())
        return ExportResult::Failed(file.errorString());
    // errorString is read when the lambda runs, so it reports the failure that just happened.
    const auto failed = [&file] { return ExportResult::Failed(file.errorString()); };
    ChunkedWriter writer(file);
    const QString &separator = options.sCSVSeparationChar;

    // The block always ends its lines with CRLF, whatever the line-end options say for the grid.
    if (options.bCSVSessionInfo) {
        using Info = TSessionTexts::Info;
        static constexpr std::pair<int, Info> kSessionLines[] = {
            {Catalogue::ShowTitleLabel, Info::Title},       {Catalogue::ShowNumberLabel, Info::Number},
            {Catalogue::OperatorNameLabel, Info::Operator}, {Catalogue::FormatLabel, Info::Format},
            {Catalogue::TcStartLabel, Info::TcStart},       {Catalogue::TcEndLabel, Info::TcEnd},
            {Catalogue::NotesLabel, Info::Notes},
        };
        QStringList lines;
        const auto addLine = [&lines, &separator](const QString &sLabel, const QString &sValue) {
            lines << blockField(sLabel, separator) + separator + blockField(sValue, separator);
        };
        for (const auto &[label, row] : kSessionLines)
            addLine(Catalogue::Text(label, iLNG), texts.infoValue(row));
        // The configuration rows carry their own labels, in the order of the block.
        for (int row = 1; row < texts.configuration.size(); ++row) {
            const TSessionTextRow &line = texts.configuration.at(row);
            addLine(line.sLabel, row == 1 ? instrumentTypeName(line.sValue) : line.sValue);
        }
        for (const QString &line : lines) {
            if (!writer.add(line + QLatin1String("\r\n")))
                return failed();
        }
    }

    // The grid's line end may be CR, LF, both, or empty if neither option is set.
    QString lineEnd;
    if (options.bCSVCR)
        lineEnd += QLatin1Char('\r');
    if (options.bCSVLF)
        lineEnd += QLatin1Char('\n');

    const QList<DataSelection::TDataColumn> columns = DataSelection::DataColumns(dataOptions);
    QString line;
    for (const DataSelection::TDataColumn &column : columns)
        line += ConvertDecimalChar(Catalogue::Text(column.iHeaderEntry, iLNG), options.sCSVDecimalChar) + separator;
    if (!writer.add(line + lineEnd))
        return failed();

    const QByteArray lineEndBytes = lineEnd.toLatin1();
    const TSessionSamples &samples = session.samples;
    CellWriter cells(options);
    for (int row = 0; row < samples.size(); ++row) {
        QByteArray &buffer = writer.buffer();
        for (const DataSelection::TDataColumn &column : columns)
            cells.append(buffer, samples, row, column.kind);
        buffer += lineEndBytes;
        if (!writer.done())
            return failed();
        const int written = row + 1;
        // Example: with 2,500 rows, progress is called at 1000, 2000 and 2500. With no rows it is
        // never called.
        if (progress && (written % kProgressRows == 0 || written == samples.size())
            && !progress(written, samples.size()))
            return ExportResult::Cancelled();
    }
    // Rows left below the threshold are written here. If this write or the commit fails, the
    // target is not replaced.
    if (!writer.flush() || !file.commit())
        return failed();
    return ExportResult::Written();
}

} // namespace CsvExport

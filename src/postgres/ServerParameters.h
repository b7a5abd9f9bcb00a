#pragma once

// The values a statement on the server takes, bound as text in the server's input forms,
// and the two ways a statement runs with them (prepared by name, or sent with its text).
// Apart from the store so that each of its parts binds alike.

#include "settings/SharedRecords.h"
#include "store/SessionTables.h"

#include <QString>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pqxx {
class result;
class transaction_base;
} // namespace pqxx

// A value refused before it reaches the server, which would refuse it as well; it fails
// with the state the server gives it (character_not_in_repertoire, as for a NUL byte in a
// text).
struct RefusedValue : std::invalid_argument
{
    using std::invalid_argument::invalid_argument;
    static constexpr const char *kSqlState = "22021";
};

// A null pointer is NULL. The sample's values are added inline: every sample written
// takes ten.
class ServerParameters
{
public:
    // The server's texts cannot hold a NUL character; one is refused (RefusedValue) rather
    // than the text cut short where it stands.
    void add(const QString &text)
    {
        if (text.contains(QChar(0)))
            throw RefusedValue("A text holds a NUL character, which the server cannot store.");
        append(text.toStdString());
    }
    void add(int value) { append(std::to_string(value)); }
    // A level that is not a number is stored as NULL, as the file does.
    void add(double value)
    {
        if (std::isnan(value)) {
            m_texts.emplace_back();
            return;
        }
        char digits[32];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        append(std::string(digits, end));
    }
    void add(const QVariant &value);
    // The session's values of the header columns, the time stamp `dtStamp`.
    void addHeader(const SessionTables::Columns &columns, const TSessionInfo &session, double dtStamp);

    // Valid while the parameters are neither changed nor destroyed.
    std::vector<const char *> pointers() const
    {
        std::vector<const char *> result;
        result.reserve(m_texts.size());
        for (const std::optional<std::string> &text : m_texts)
            result.push_back(text ? text->c_str() : nullptr);
        return result;
    }
    int size() const { return int(m_texts.size()); }

private:
    void append(std::string text) { m_texts.emplace_back(std::move(text)); }

    std::vector<std::optional<std::string>> m_texts;
};

namespace ServerStatement {

pqxx::result execPrepared(pqxx::transaction_base &work, const char *name, const ServerParameters &parameters);
pqxx::result execBound(pqxx::transaction_base &work, const std::string &sql, const ServerParameters &parameters);

} // namespace ServerStatement

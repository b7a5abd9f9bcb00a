/*
 * Accepts a host text when Qt parses it as an IP address. Otherwise one trailing root dot is
 * dropped, the rest is split at dots, and every label must pass the character and length checks.
 */
#include "instrument/HostName.h"

#include <QHostAddress>

#include <algorithm>

namespace {

constexpr qsizetype kMaxName = 253;
constexpr qsizetype kMaxLabel = 63;

bool isLabelCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
}

bool isValidLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > kMaxLabel || label.startsWith(u'-') || label.endsWith(u'-'))
        return false;
    return std::all_of(label.begin(), label.end(), isLabelCharacter);
}

} // namespace

namespace HostName {

bool isValid(const QString &sHost)
{
    if (QHostAddress address; address.setAddress(sHost))
        return true;
    // A name may end in the dot of the root.
    QStringView name(sHost);
    if (name.endsWith(u'.'))
        name.chop(1);
    if (name.isEmpty() || name.size() > kMaxName)
        return false;
    // A doubled or leading dot yields an empty label, which isValidLabel rejects.
    const auto labels = name.split(u'.');
    return std::all_of(labels.begin(), labels.end(), isValidLabel);
}

} // namespace HostName

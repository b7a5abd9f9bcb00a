#include "ui/pages/ShownCodeNames.h"

#include <QCoreApplication>

namespace ShownCodeNames {

QString text(const QString &sValue)
{
    // An instrument description is "type|hardware id|serial number|..."; an unknown
    // instrument's reads "Unknown|". Only its first part can be a name.
    const qsizetype bar = sValue.indexOf(u'|');
    if (bar >= 0)
        return text(sValue.left(bar)) + sValue.mid(bar);
    // A value that is no marked name has no translation and comes back as it is.
    return QCoreApplication::translate("CodeNames", sValue.toUtf8().constData());
}

QStringList texts(QStringList values)
{
    for (QString &value : values)
        value = text(value);
    return values;
}

} // namespace ShownCodeNames

#include "ui/pages/ShownCodeNames.h"

#include "core/InstrumentDescription.h"

#include <QCoreApplication>

namespace ShownCodeNames {

QString text(const QString &sValue)
{
    // Only an instrument description holds "|"; of it only the type can be a name
    // ("Unknown|" when none was stored).
    if (sValue.contains(u'|'))
        return InstrumentDescription::withTypeName(sValue, text(InstrumentDescription::read(sValue).sTypeName));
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

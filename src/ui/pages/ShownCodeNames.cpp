#include "ui/pages/ShownCodeNames.h"

#include <QCoreApplication>

namespace ShownCodeNames {

QString text(const QString &sValue)
{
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

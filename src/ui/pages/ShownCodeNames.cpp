/*
 * Shows configuration values in the interface language by passing each one to
 * ValueWords::codeName; the list form rewrites its own copy.
 */
#include "ui/pages/ShownCodeNames.h"

#include "settings/ValueWords.h"

namespace ShownCodeNames {

QString text(const QString &sValue, int iLNG)
{
    return ValueWords::codeName(sValue, iLNG);
}

QStringList texts(QStringList values, int iLNG)
{
    for (QString &value : values)
        value = text(value, iLNG);
    return values;
}

} // namespace ShownCodeNames

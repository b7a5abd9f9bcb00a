/*
 * Sorts a parameter value into one of four binding kinds by its metatype; anything not numeric
 * falls to text.
 */
#include "store/BoundValue.h"

namespace BoundValue {

Kind kindOf(const QVariant &value)
{
    // Both an empty QVariant and one that reports null bind as NULL, before the type is looked at.
    if (!value.isValid() || value.isNull())
        return Kind::Null;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Kind::Whole;
    default:
        return Kind::Text;
    }
}

} // namespace BoundValue

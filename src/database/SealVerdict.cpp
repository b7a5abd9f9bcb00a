/*
 * Renders a verdict as the verifier's word; an altered one names the differing field first, else
 * the first broken sample, else the chain head.
 */
#include "database/SealVerdict.h"

QString SealVerdict::text() const
{
    switch (state) {
    case State::Intact:
        return QStringLiteral("intact");
    case State::Unsealed:
        return QStringLiteral("unsealed");
    case State::Altered:
        break;
    }
    if (!sField.isEmpty())
        return QStringLiteral("altered: field ") + sField;
    if (iFirstBrokenSample > 0)
        return QStringLiteral("altered: sample ") + QString::number(iFirstBrokenSample);
    return QStringLiteral("altered: chain head");
}

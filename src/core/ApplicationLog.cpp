#include "core/ApplicationLog.h"

ApplicationLog::ApplicationLog(QObject *parent)
    : ApplicationLog(&QDateTime::currentDateTime, parent)
{
}

ApplicationLog::ApplicationLog(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
}

void ApplicationLog::AddLog(int iThread, const QString &sMessage)
{
    if (m_slLog.size() >= kMaxLines)
        m_slLog.removeFirst();
    // Qt writes the date digits and the 24-hour time the same in every locale.
    const QString line = QString::number(iThread + 1) + u'|'
                         + m_clock().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss.zzz")) + u'|' + sMessage;
    m_slLog.append(line);
    emit lineAdded(line);
}

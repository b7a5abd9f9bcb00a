#pragma once

// One row of a sealed session's edit history, as the session detail shows it: when
// (UTC, ISO 8601), which column of kst_sessions, its text before and after, and the
// computer and user that made the edit.

#include <QString>

struct SessionEdit
{
    QString sEditedAt;
    QString sField;
    QString sOldValue;
    QString sNewValue;
    QString sHost;
    QString sUser;
};

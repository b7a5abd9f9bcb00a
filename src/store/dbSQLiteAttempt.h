#pragma once

// The one way every operation of the file's store runs: a failure of the database or of
// the operation becomes the store's last error and a false result. Included only by the
// store's own parts, which each run their statements through it.

#include "store/dbSQLite.h"

#include "text/ExceptionText.h"

#include <SQLiteCpp/Exception.h>

#include <exception>

template <typename Work>
bool TdbSQLite::attempt(Work &&work)
{
    m_sLastError.clear();
    m_iLastErrorCode = 0;
    try {
        return work();
    } catch (const SQLite::Exception &e) {
        m_sLastError = ExceptionText::What(e);
        m_iLastErrorCode = e.getExtendedErrorCode() > 0 ? e.getExtendedErrorCode() : qMax(e.getErrorCode(), 0);
        return false;
    } catch (const std::exception &e) {
        m_sLastError = ExceptionText::What(e);
        return false;
    }
}

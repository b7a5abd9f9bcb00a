#pragma once

// Creating a new, empty session database file for the database dialog, asking before a
// file of that name is replaced. A replacement is made beside the old file and moved
// over it in one step, so a refusal or a failure leaves the operator's file as it was;
// the store in use lets go of the file first when it is the one replaced. Apart from
// the dialog, which only lists the file and offers it for logging once it exists.

#include <QString>

#include <functional>

class CurrentStore;
class QWidget;

namespace NewDatabaseFile {

// False when nothing was created: the operator said no to the replacement, or the
// failure was shown over `parent` in the database's own words (which also go to
// logError) and with the catalogue's message.
bool create(QWidget &parent, CurrentStore &current, const QString &sFileName, int iLNG,
            const std::function<void(const QString &)> &logError);

} // namespace NewDatabaseFile

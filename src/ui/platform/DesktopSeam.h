#pragma once

// Opening a finished document with the desktop's own viewer, through one seam: the
// program asks the desktop, a test installs an opener that records the request.

#include <QString>

#include <functional>

namespace DesktopSeam {

// Returns whether the desktop accepted the request.
using DocumentOpener = std::function<bool(const QString &sFileName)>;

bool openDocument(const QString &sFileName);

// Installs the opener for as long as the object lives.
class ScopedOpener
{
public:
    explicit ScopedOpener(DocumentOpener opener);
    ~ScopedOpener();
    ScopedOpener(const ScopedOpener &) = delete;
    ScopedOpener &operator=(const ScopedOpener &) = delete;

private:
    DocumentOpener m_previous;
};

} // namespace DesktopSeam

/*
 * Opens a document through the installed opener if one is set, else through QDesktopServices as a
 * local-file URL. ScopedOpener swaps the opener in and restores the previous one.
 */
#include "ui/platform/DesktopSeam.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace DesktopSeam {

namespace {
DocumentOpener g_opener;
}

bool openDocument(const QString &sFileName)
{
    if (g_opener)
        return g_opener(sFileName);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(sFileName));
}

ScopedOpener::ScopedOpener(DocumentOpener opener)
    : m_previous(std::exchange(g_opener, std::move(opener)))
{
}

ScopedOpener::~ScopedOpener()
{
    g_opener = std::move(m_previous);
}

} // namespace DesktopSeam

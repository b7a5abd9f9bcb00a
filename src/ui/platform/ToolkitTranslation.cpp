/*
 * Installs Qt's Danish translation while the language is Danish and removes it for any other
 * language. A successful load is kept, so later switches only install or remove the translator.
 */
#include "ui/platform/ToolkitTranslation.h"

#include "core/MessageCatalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>

// The translator is a member, so it is taken out of the application before it is destroyed.
ToolkitTranslation::~ToolkitTranslation()
{
    if (m_bInstalled)
        QCoreApplication::removeTranslator(&m_translator);
}

bool ToolkitTranslation::apply(int iLNG)
{
    if (iLNG != Catalogue::kDanish) {
        if (m_bInstalled)
            QCoreApplication::removeTranslator(&m_translator);
        m_bInstalled = false;
        return true;
    }
    // Until a load succeeds, each Danish request tries to load again.
    if (!m_bLoaded)
        m_bLoaded = m_translator.load(QStringLiteral("qtbase_da"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (m_bLoaded && !m_bInstalled)
        m_bInstalled = QCoreApplication::installTranslator(&m_translator);
    return m_bInstalled;
}

#include "ui/platform/InterfaceTranslation.h"

#include "text/MessageCatalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// Texts of the toolkit that its Danish translation of this Qt version lacks: the kind
// that the file dialog's list gives a folder, a drive or an unknown entry. Marked here
// so that they reach the program's own translation.
[[maybe_unused]] constexpr struct
{
    const char *source;
    const char *comment;
} kToolkitTexts[] = {
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Folder", "All other platforms"),
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Drive", ""),
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Unknown", ""),
};

} // namespace

bool InterfaceTranslation::Translation::install(const QString &sName, const QString &sFolder)
{
    if (!bLoaded)
        bLoaded = translator.load(sName, sFolder);
    if (bLoaded && !bInstalled)
        bInstalled = QCoreApplication::installTranslator(&translator);
    return bInstalled;
}

void InterfaceTranslation::Translation::remove()
{
    if (bInstalled)
        QCoreApplication::removeTranslator(&translator);
    bInstalled = false;
}

InterfaceTranslation::~InterfaceTranslation()
{
    m_program.remove();
    m_toolkit.remove();
}

bool InterfaceTranslation::apply(int iLNG)
{
    if (iLNG != Catalogue::kDanish) {
        m_program.remove();
        m_toolkit.remove();
        return true;
    }
    // Qt asks the translator installed last first: the program's own texts win over
    // the toolkit's where both have one.
    const bool bToolkit = m_toolkit.install(QStringLiteral("qtbase_da"),
                                            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    m_program.install(QStringLiteral("vexo_da"), QStringLiteral(":/i18n"));
    return bToolkit;
}

#pragma once

// Qt's own texts (the file, colour and message dialogs of the toolkit, the context
// menus of edit boxes) in the interface language: Qt's Danish translation is installed
// while the language is Danish and removed again for English.

#include <QTranslator>

class ToolkitTranslation
{
public:
    ToolkitTranslation() = default;
    ~ToolkitTranslation();
    ToolkitTranslation(const ToolkitTranslation &) = delete;
    ToolkitTranslation &operator=(const ToolkitTranslation &) = delete;

    // False when Danish was asked for and Qt's Danish translation is not installed on
    // this computer; the toolkit's texts then stay English.
    bool apply(int iLNG);

private:
    QTranslator m_translator;
    bool m_bLoaded = false;
    bool m_bInstalled = false;
};

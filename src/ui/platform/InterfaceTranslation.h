#pragma once

// The interface's texts that are not catalogue rows, in the interface language: while
// the language is Danish the program's own Danish translation (translations/vexo_da.ts,
// built into the program) and Qt's Danish translation of the toolkit's texts (the file,
// colour and message dialogs, the context menus of edit boxes) are installed, and for
// English they are removed again. Installing or removing a translation posts every
// window a LanguageChange event, on which the windows set their texts anew.

#include <QTranslator>

class InterfaceTranslation
{
public:
    InterfaceTranslation() = default;
    ~InterfaceTranslation();
    InterfaceTranslation(const InterfaceTranslation &) = delete;
    InterfaceTranslation &operator=(const InterfaceTranslation &) = delete;

    // False when Danish was asked for and Qt's Danish translation is not installed on
    // this computer; the toolkit's texts then stay English, the program's own do not.
    bool apply(int iLNG);

private:
    struct Translation
    {
        QTranslator translator;
        bool bLoaded = false;
        bool bInstalled = false;

        bool install(const QString &sName, const QString &sFolder);
        void remove();
    };

    Translation m_program;
    Translation m_toolkit;
};

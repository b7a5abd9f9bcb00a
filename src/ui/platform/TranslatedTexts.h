#pragma once

// The texts of a window that Qt's translation gives rather than the catalogue: each
// is set when it is bound and again by apply(), which the window calls on its
// LanguageChange event. The sources are English texts marked for lupdate with
// QT_TRANSLATE_NOOP under the context given here, so that they reach the .ts file.

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QWidget;

class TranslatedTexts
{
public:
    explicit TranslatedTexts(const char *context)
        : m_context(context)
    {
    }

    // The text of source in the current language.
    QString text(const char *source) const;

    // Calls set with the text now and after every change of language.
    void bind(const char *source, std::function<void(const QString &)> set);
    void bind(QLabel *label, const char *source);
    void bind(QAbstractButton *button, const char *source);
    void bind(QGroupBox *group, const char *source);
    void bindTitle(QWidget *window, const char *source);

    void apply() const;

private:
    const char *m_context;
    std::vector<std::pair<const char *, std::function<void(const QString &)>>> m_bindings;
};

/*
 * Each binding pairs an English source with a setter. bind sets the text at once and stores the
 * pair, and apply calls every stored setter again with the source looked up under the context in
 * the current language.
 */
#include "ui/platform/TranslatedTexts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>

QString TranslatedTexts::text(const char *source) const
{
    // With no translation installed for the source, QCoreApplication::translate gives the source
    // back unchanged.
    return QCoreApplication::translate(m_context, source);
}

void TranslatedTexts::bind(const char *source, std::function<void(const QString &)> set)
{
    set(text(source));
    // Only the source pointer is stored, so it must live as long as this object does. The setters
    // hold raw widget pointers, so each bound widget must outlive every later apply.
    m_bindings.emplace_back(source, std::move(set));
}

void TranslatedTexts::bind(QLabel *label, const char *source)
{
    bind(source, [label](const QString &sText) { label->setText(sText); });
}

void TranslatedTexts::bind(QAbstractButton *button, const char *source)
{
    bind(source, [button](const QString &sText) { button->setText(sText); });
}

void TranslatedTexts::bind(QGroupBox *group, const char *source)
{
    bind(source, [group](const QString &sText) { group->setTitle(sText); });
}

void TranslatedTexts::bindTitle(QWidget *window, const char *source)
{
    bind(source, [window](const QString &sText) { window->setWindowTitle(sText); });
}

void TranslatedTexts::apply() const
{
    for (const auto &[source, set] : m_bindings)
        set(text(source));
}

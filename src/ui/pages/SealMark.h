#pragma once

// The seal's line in the session detail: what checking the loaded session against its
// seal found, in words after a sign ("✔ Seal: intact", "✖ Seal: altered at sample
// 1234", "Seal: not sealed"); its colour only repeats what the words say. Hidden while
// no session is loaded. Follows the interface language by itself.

#include "database/SealVerdict.h"

#include <QLabel>

#include <optional>

class SealMark : public QLabel
{
    Q_OBJECT

public:
    explicit SealMark(QWidget *parent = nullptr);

    // The loaded session's check; none when the file could not be read for it.
    void showVerdict(const std::optional<SealVerdict> &verdict);
    // No session loaded: the line goes.
    void clear();

    // The mark's one call in the detail: the check of the loaded session, or hidden
    // when `loaded` is null (no session loaded).
    static void showFor(SealMark &mark, const std::optional<SealVerdict> *loaded);

    // The words for a check, in the interface language.
    static QString verdictText(const std::optional<SealVerdict> &verdict);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showText();

    std::optional<SealVerdict> m_verdict;
};

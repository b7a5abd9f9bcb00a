#pragma once

// The seal's line in the session detail: what checking the loaded session against its
// seal found, in words after a sign ("✔ Seal: intact", "✖ Seal: altered at sample
// 1234", "Seal: not sealed"), or that the check is still running; its colour only
// repeats what the words say. Hidden while no session is loaded. Follows the interface
// language by itself.

#include "database/SealVerdict.h"

#include <QLabel>

#include <optional>

class SealMark : public QLabel
{
    Q_OBJECT

public:
    explicit SealMark(QWidget *parent = nullptr);

    // The loaded session is being checked.
    void showChecking();
    // The loaded session's check; none when the file could not be read for it.
    void showVerdict(const std::optional<SealVerdict> &verdict);
    // No session loaded: the line goes.
    void clear();

    // The words for a check, in the interface language.
    static QString verdictText(const std::optional<SealVerdict> &verdict);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showText();
    void paint(const char *colours);

    bool m_bChecking = false;
    std::optional<SealVerdict> m_verdict;
};

#pragma once

// The seal's line in the session detail: what checking the loaded session against its
// seal found, in words after a sign ("✔ Seal: intact", "✖ Seal: altered at sample
// 1234", "Seal: not sealed"), or that the check is still running; its colour only
// repeats what the words say. The words are the report's (SealStatusText), in the
// language set. Hidden while no session is loaded.

#include "seal/SealVerdict.h"

#include <QLabel>

#include <optional>

class SealMark : public QLabel
{
    Q_OBJECT

public:
    explicit SealMark(QWidget *parent = nullptr);

    // The language of the line; iLNG: 0 English (the default), 1 Danish.
    void setLanguage(int iLNG);
    // The loaded session is being checked.
    void showChecking();
    // The loaded session's check; none when the file could not be read for it.
    void showVerdict(const std::optional<SealVerdict> &verdict);
    // No session loaded: the line goes.
    void clear();

private:
    void showText();
    void paint(const char *colours);

    int m_iLNG = 0;
    bool m_bChecking = false;
    std::optional<SealVerdict> m_verdict;
};

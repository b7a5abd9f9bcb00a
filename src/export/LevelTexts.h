#pragma once

// The one-decimal texts of levels (the grid's form, NumberText::fixedOne) as Latin-1
// bytes, each made once per value and then remembered.
//
// A day's export writes 345,600 levels, but a session repeats a few hundred distinct
// values; formatting each through QString and the locale machinery is most of what
// a writer costs. Values are remembered by their exact bits, so a text can never
// differ from the one the grid shows.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

class TLevelTexts
{
public:
    // Valid until the next call.
    QByteArrayView text(double value);

private:
    QHash<quint64, QByteArray> m_texts;
};

#pragma once

// The edits made to the selected session's information since it was sealed, listed
// in the session detail under its grids, oldest first: when (UTC), which field, the
// old and new text, who and on which computer. The latest five show; the tool tip
// holds them all. Hidden when there are none.

#include "seal/SessionEdit.h"

#include <QLabel>
#include <QList>

class SessionEditList : public QLabel
{
    Q_OBJECT

public:
    explicit SessionEditList(QWidget *parent = nullptr);

    void showEdits(const QList<SessionEdit> &edits);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QList<SessionEdit> m_edits;
};

#pragma once

// A label of one or a few lines that never asks for more width than a few characters:
// each line it cannot show whole is cut with "…" (see ElidedText),
// and the whole text is then its tool tip, unless its owner gave it a tool tip of its
// own. Its size hint is the width of the whole text, so a layout with room shows it
// whole.

#include "ui/widgets/ElidedText.h"

#include <QFrame>

class ElidedLabel : public QFrame
{
    Q_OBJECT

public:
    explicit ElidedLabel(ElidedText::TCut cut = ElidedText::TCut::End, QWidget *parent = nullptr);

    // Lines are separated by '\n'; each is cut on its own.
    void setText(const QString &sText);
    // The whole text, as it was set.
    QString text() const { return m_sText; }
    // The text as it is drawn in the label's present width.
    QString shownText() const;
    // A tool tip shown instead of the whole text (empty: the whole text when it is cut).
    void setFixedToolTip(const QString &sToolTip);
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The size hint the label would have with this text.
    QSize sizeFor(const QString &sText) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int textRoom() const;
    void fit();

    ElidedText::TCut m_cut;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString m_sText;
    QString m_sShown;
    QString m_sFixedToolTip;
};

#pragma once

// The blocks of the PDF report's first page above its verdict: the session's and the
// loudness configuration's tables, the user's picture (or the organisation's logo) with
// the user text, and, below the verdict and the seal, the statistics strip. They
// describe the session once; the data tables of every page are apart (PdfDataTable).

#include "browse/SessionTexts.h"

#include <QList>

class QPainter;
class TPdfPageFrame;
struct TExportOptions;
struct TReportFonts;

class PdfSessionBlock
{
public:
    // Where the top block starts below the body's top.
    static constexpr qreal kTop = 15;

    PdfSessionBlock(TPdfPageFrame &frame, const TSessionTexts &texts, const TExportOptions &options);

    // The width of the statistics strip; every data table is as wide.
    qreal stripWidth() const;

    // The top block, from kTop below the body's top; returns its height.
    qreal drawTopBlock();
    // The statistics strip from `y` down, `width` (stripWidth) wide; returns its height.
    qreal drawStrip(qreal y, qreal width);

private:
    // One of the tables of the top block, in the top block cell given; returns its height.
    qreal drawInfoTable(int cell, qreal top, const qreal (&columns)[2], const QList<TSessionTextRow> &rows,
                        QChar breakAfter = {});
    // The statistics the strip shows: the grid's labels up to the first empty one.
    QList<TSessionTextRow> stripStatistics() const;
    // The width each statistic of the strip takes: they share what the first column
    // leaves, whole points each.
    qreal stripColumn() const;

    TPdfPageFrame &m_frame;
    QPainter &m_p;
    const TReportFonts &m_fonts;
    const TSessionTexts &m_texts;
    const TExportOptions &m_options;
};

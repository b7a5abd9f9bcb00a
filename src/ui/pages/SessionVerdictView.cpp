/*
 * Shows a session's loudness verdict as a small table with label, value, limit and outcome
 * columns. showSession keeps the session's setup and the verdict basis and calls judge. judge
 * picks the chosen profile or the station default, judges the session or marks it unjudged, and
 * rebuilds every row: the profile in row 0, the overall result in row 1, then one row per rule.
 * The context menu lists the profiles and judges again on a choice. A language change judges again
 * to renew the texts, and showNoSession drops the basis and hides the table.
 */
#include "ui/pages/SessionVerdictView.h"

#include "settings/ColorMath.h"
#include "settings/ColorText.h"
#include "settings/SettingsFile.h"
#include "text/NumberText.h"
#include "ui/pages/VerdictLook.h"
#include "ui/widgets/ElidedItemDelegate.h"
#include "ui/widgets/StyledMenu.h"
#include "verdict/LoudnessProfiles.h"

#include <QActionGroup>
#include <QEvent>
#include <QHeaderView>

namespace {

// ColumnCount is the number of columns; loops run from ValueColumn up to it and leave the label
// column alone.
enum Column { LabelColumn, ValueColumn, LimitColumn, OutcomeColumn, ColumnCount };

// As the verdict judged it: -0.96 is not shown as the -1.0 limit it broke.
QString level(double fValue, const char *unit)
{
    return NumberText::level(fValue) + u' ' + QLatin1String(unit);
}

// Only the value, limit and outcome cells are styled; the label keeps the gray tint that addRow
// gave it.
void paintRow(QTableWidget &table, int row, const ThresholdColor::TThresholdLook &look)
{
    for (int column = ValueColumn; column < ColumnCount; ++column) {
        QTableWidgetItem *cell = table.item(row, column);
        if (!cell)
            continue;
        QFont font = table.font();
        // A look that does not apply still sets the font to bold and leaves the cell's colours as
        // they were.
        font.setBold(look.bBold || !look.bApplies);
        cell->setFont(font);
        if (!look.bApplies)
            continue;
        cell->setForeground(ColorText::toQColor(look.clText));
        cell->setBackground(ColorText::toQColor(look.clFill));
    }
}

} // namespace

SessionVerdictView::SessionVerdictView(const TSettings &settings, QWidget *parent)
    : QTableWidget(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("sgDBVerdict"));
    setColumnCount(ColumnCount);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // No scroll bars: judge sets a fixed height that fits every row.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    // A rule's text cut for its cell shows whole in the cell's tool tip.
    setItemDelegate(new ElidedItemDelegate(ElidedItemDelegate::TWidth::OfText, this));
    // Label and outcome take their contents' width, and value and limit share what is left.
    horizontalHeader()->setSectionResizeMode(LabelColumn, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(ValueColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(LimitColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(OutcomeColumn, QHeaderView::ResizeToContents);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    popVerdict = new StyledMenu(this);
    popVerdict->setObjectName(QStringLiteral("popVerdict"));
    mnuJudgeAgainst = new StyledMenu(popVerdict);
    mnuJudgeAgainst->setObjectName(QStringLiteral("mnuJudgeAgainst"));
    popVerdict->addMenu(mnuJudgeAgainst);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Without a basis there is nothing to judge again, so no menu opens. Otherwise the menu is
    // rebuilt each time, so the profile list and the language are current.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (!m_basis)
            return;
        fillJudgeAgainst();
        popVerdict->popup(viewport()->mapToGlobal(at));
    });
    hide();
}

void SessionVerdictView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        showAgain();
    QTableWidget::changeEvent(event);
}

void SessionVerdictView::fillJudgeAgainst()
{
    mnuJudgeAgainst->setTitle(tr("Judge against"));
    mnuJudgeAgainst->clear();
    auto *choices = new QActionGroup(mnuJudgeAgainst);
    const LoudnessProfile station = LoudnessProfiles::stationDefault(m_settings);
    // The station default entry carries an empty id and is checked while no profile is chosen.
    // Choosing any entry stores its id and judges again at once.
    const auto addChoice = [this, choices](const QString &sText, const QString &sId, bool bChecked) {
        QAction *action = mnuJudgeAgainst->addAction(sText);
        action->setCheckable(true);
        action->setChecked(bChecked);
        action->setData(sId);
        choices->addAction(action);
        connect(action, &QAction::triggered, this, [this, sId] {
            m_sChosenProfile = sId;
            judge();
        });
    };
    addChoice(tr("Station default (%1)").arg(LoudnessProfiles::ShownTitle(station, m_settings.iLNG)), QString(),
              m_sChosenProfile.isEmpty());
    mnuJudgeAgainst->addSeparator();
    for (const LoudnessProfile &profile : LoudnessProfiles::all(m_settings))
        addChoice(LoudnessProfiles::ShownTitle(profile, m_settings.iLNG), profile.sId, profile.sId == m_sChosenProfile);
}

void SessionVerdictView::showSession(const TSessionInfo &session, const VerdictBasis &basis)
{
    // Another session is judged against the station's default again.
    if (session.sReportID != m_sReportId)
        m_sChosenProfile.clear();
    // The same report id shown again keeps the profile chosen for it.
    m_sReportId = session.sReportID;
    m_setup = session.rLoudnessSetup;
    m_basis = basis;
    judge();
}

void SessionVerdictView::showNoSession()
{
    // With the basis reset, the context menu no longer opens and showAgain does nothing.
    m_basis.reset();
    m_verdict.reset();
    setRowCount(0);
    hide();
}

void SessionVerdictView::showAgain()
{
    if (m_basis)
        judge();
}

// Dereferences m_basis, so it is reached only with a basis set: from showSession, from showAgain
// after its check, and from a menu that opens only when there is a basis.
void SessionVerdictView::judge()
{
    const std::optional<LoudnessProfile> chosen = LoudnessProfiles::find(m_sChosenProfile, m_settings);
    // A chosen id no longer found among the profiles falls back to the station default.
    const LoudnessProfile profile = chosen ? *chosen : LoudnessProfiles::stationDefault(m_settings);
    const VerdictBasis &basis = *m_basis;
    m_verdict = basis.sError.isEmpty()
                    ? SessionVerdict::Judge(m_setup, basis.statistics, basis.gaps, profile, m_settings.iLNG)
                    : SessionVerdict::Unjudged(profile, basis.sError, m_settings.iLNG);

    // Spans are cleared along with the rows, and the rebuild below sets them again for rows 0 and
    // 1.
    clearSpans();
    setRowCount(0);
    addRow(tr("Profile.:"), {LoudnessProfiles::ShownTitle(profile, m_settings.iLNG)});
    item(0, ValueColumn)->setToolTip(profile.sSource);
    // The profile title spans the value, limit and outcome columns.
    setSpan(0, ValueColumn, 1, ColumnCount - ValueColumn);

    const QString sResult = SessionVerdict::resultText(m_verdict->result, m_settings.iLNG);
    // A part of a session has no integrated loudness of its own to judge.
    const QString sRange = basis.bFiltered ? tr("Over the whole session: the data filter does not narrow a verdict.")
                                           : QString();
    addRow(tr("Verdict.:"), {sResult, sRange});
    setSpan(1, LimitColumn, 1, ColumnCount - LimitColumn);
    item(1, ValueColumn)->setToolTip(m_verdict->summary(m_settings.iLNG));

    for (const VerdictRule &rule : std::as_const(m_verdict->rules)) {
        QString sLabel, sValue, sLimit;
        const std::optional<double> &value = rule.fValue;
        switch (rule.kind) {
        case VerdictRule::Kind::IntegratedLoudness: {
            sLabel = tr("Integrated loudness.:");
            sValue = value ? level(*value, "LUFS") : rule.sText;
            sLimit = LoudnessProfiles::ToleranceText(profile.fTargetLoudness, profile, u"LUFS", u"LU");
            break;
        }
        case VerdictRule::Kind::TruePeak:
            sLabel = tr("True peak.:");
            sValue = value ? level(*value, "dBTP") : rule.sText;
            sLimit = tr("at most %1").arg(level(profile.fMaxTruePeak.value_or(0.0), "dBTP"));
            break;
        case VerdictRule::Kind::ShortTermLoudness:
            sLabel = tr("Shortterm maximum.:");
            sValue = value ? level(*value, "LUFS") : rule.sText;
            sLimit = tr("at most %1").arg(level(profile.fMaxShortTermLoudness.value_or(0.0), "LUFS"));
            break;
        case VerdictRule::Kind::Gaps:
            sLabel = tr("Longest gap.:");
            // The value is cut to whole seconds: a longest gap of 12.7 with 3 gaps and 20 seconds
            // missing reads "12 s (3 gaps, 20 s missing)".
            sValue = value ? tr("%1 s (%2 gaps, %3 s missing)")
                                 .arg(int(*value))
                                 .arg(basis.gaps.gaps.size())
                                 .arg(basis.gaps.iMissingSeconds)
                           : rule.sText;
            sLimit = tr("at most %1 s").arg(profile.iMaxGapSeconds.value_or(0));
            break;
        }
        // An advisory limit is reported as such: exceeding it fails nothing.
        QString sOutcome;
        if (rule.bAdvisory)
            sOutcome = rule.outcome == VerdictRule::Outcome::Met      ? tr("met (advisory)")
                       : rule.outcome == VerdictRule::Outcome::Failed ? tr("exceeded (advisory)")
                                                                      : tr("cannot judge (advisory)");
        else
            sOutcome = rule.outcome == VerdictRule::Outcome::Met      ? tr("met")
                       : rule.outcome == VerdictRule::Outcome::Failed ? tr("failed")
                                                                      : tr("cannot judge");
        addRow(sLabel, {sValue, sLimit, sOutcome});
        const int row = rowCount() - 1;
        // Every cell of a rule row carries the rule's text as its tool tip.
        for (int column = ValueColumn; column < ColumnCount; ++column)
            item(row, column)->setToolTip(rule.sText);
        paintRow(*this, row, VerdictLook::Rule(rule, profile, m_settings));
    }
    // Row 1 is the verdict row added above; its look comes from the whole verdict rather than from
    // one rule.
    paintRow(*this, 1, VerdictLook::Result(*m_verdict, m_settings));
    show();
    // The sum of the row heights plus the frame on both sides, so every row shows without
    // scrolling.
    setFixedHeight(verticalHeader()->length() + 2 * frameWidth());
}

// Missing cells come out empty through value(): the profile row passes one cell, so its limit and
// outcome items hold empty text.
void SessionVerdictView::addRow(const QString &sLabel, const QStringList &cells)
{
    const int row = rowCount();
    insertRow(row);
    auto *label = new QTableWidgetItem(sLabel);
    label->setBackground(ColorText::toQColor(ColorMath::Tint(Colors::clGray)));
    setItem(row, LabelColumn, label);
    for (int column = ValueColumn; column < ColumnCount; ++column)
        setItem(row, column, new QTableWidgetItem(cells.value(column - ValueColumn)));
}

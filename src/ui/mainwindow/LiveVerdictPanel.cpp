#include "ui/mainwindow/LiveVerdictPanel.h"

#include "capture/LoggingController.h"
#include "settings/ColorText.h"
#include "settings/SettingsFile.h"
#include "text/NumberText.h"
#include "ui/pages/VerdictLook.h"
#include "verdict/LoudnessProfiles.h"

#include <QEvent>
#include <QStatusBar>

namespace {

// As the verdict judged it: -0.96 is not shown as the -1.0 limit it broke.
QString level(double fValue, const char *unit)
{
    return NumberText::level(fValue) + u' ' + QLatin1String(unit);
}

// The broken rule in a few words, with its value where it has one.
QString brokenRule(const VerdictRule &rule)
{
    const std::optional<double> &value = rule.fValue;
    switch (rule.kind) {
    case VerdictRule::Kind::IntegratedLoudness:
        return value ? LiveVerdictPanel::tr("integrated %1").arg(level(*value, "LUFS")) : rule.sText;
    case VerdictRule::Kind::TruePeak:
        return value ? LiveVerdictPanel::tr("true peak %1").arg(level(*value, "dBTP")) : rule.sText;
    case VerdictRule::Kind::ShortTermLoudness:
        return value ? LiveVerdictPanel::tr("shortterm %1").arg(level(*value, "LUFS")) : rule.sText;
    case VerdictRule::Kind::Gaps:
        break;
    }
    return value ? LiveVerdictPanel::tr("a gap of %1 s").arg(int(*value)) : rule.sText;
}

} // namespace

LiveVerdictPanel::LiveVerdictPanel(QStatusBar &bar, const TLoggingController &controller, const TSettings &settings)
    : ElidedLabel(ElidedText::TCut::End, &bar)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("StatusPanelVerdict"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    // Beside the permanent panels, where the wide first panel ends.
    bar.addWidget(this);
    hide();
    connect(&controller, &TLoggingController::sessionStarted, this, &LiveVerdictPanel::sessionStarted);
    connect(&controller, &TLoggingController::liveValuesUpdated, this, &LiveVerdictPanel::sampleArrived);
    connect(&controller, &TLoggingController::loggingEnded, this, [this] {
        m_bLogging = false;
        hide();
    });
}

void LiveVerdictPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_live.samples() > 0)
        showVerdict();
    ElidedLabel::changeEvent(event);
}

QSize LiveVerdictPanel::sizeHint() const
{
    // The width of one line whatever the panel shows, so a status bar that has
    // grown back gives the verdict its one line again.
    return {sizeFor(m_sOneLine).width(), ElidedLabel::sizeHint().height()};
}

void LiveVerdictPanel::resizeEvent(QResizeEvent *event)
{
    ElidedLabel::resizeEvent(event);
    layOutLines();
}

void LiveVerdictPanel::layOutLines()
{
    const bool bOneLine = m_sBroken.isEmpty() || sizeHint().width() <= width();
    setText(bOneLine ? m_sOneLine : m_sHead + u'\n' + m_sBroken);
}

void LiveVerdictPanel::sessionStarted(const TSessionInfo &session)
{
    m_live.start(session.rLoudnessSetup);
    m_bLogging = true;
    hide();
}

void LiveVerdictPanel::sampleArrived(const TLoudnessData &data)
{
    // Judged on what the session keeps, as its stored verdict will be.
    if (!TLoggingController::StoresSampleAt(data.sTimeCode))
        return;
    m_live.add(data.sTimeCode, data.nInstantaneousPeak, data.nLoudnessHi, data.nLoudnessIntegrating);
    showVerdict();
}

void LiveVerdictPanel::showVerdict()
{
    const SessionVerdict verdict = m_live.judge(LoudnessProfiles::stationDefault(m_settings), m_settings.iLNG);
    const QString sProfile = LoudnessProfiles::ShownName(verdict.profile, m_settings.iLNG);
    const QString sResult = SessionVerdict::resultText(verdict.result, m_settings.iLNG);
    const VerdictRule *broken = nullptr;
    for (const VerdictRule &rule : verdict.rules) {
        const bool bGaps = rule.kind == VerdictRule::Kind::Gaps;
        // An advisory limit never decides the result, so it is not the rule named.
        const bool bDecides = !rule.bAdvisory && (verdict.result == VerdictResult::Incomplete ? bGaps : !bGaps);
        if (rule.outcome != VerdictRule::Outcome::Met && bDecides) {
            broken = &rule;
            break;
        }
    }
    // The colours and weight first: the lines are laid out in the font they are drawn in.
    const ThresholdColor::TThresholdLook look = VerdictLook::Result(verdict, m_settings);
    setStyleSheet(look.bApplies
                      ? QStringLiteral("LiveVerdictPanel { color: %1; background: %2; font-weight: %3; }")
                            .arg(ColorText::toQColor(look.clText).name(), ColorText::toQColor(look.clFill).name(),
                                 look.bBold ? QStringLiteral("bold") : QStringLiteral("normal"))
                      : QString());
    const bool bNamesRule = broken && verdict.result != VerdictResult::Pass;
    m_sHead = bNamesRule && verdict.result == VerdictResult::CannotJudge ? tr("%1: %2").arg(sProfile, sResult)
                                                                         : tr("%1: %2 so far").arg(sProfile, sResult);
    m_sBroken = bNamesRule && verdict.result != VerdictResult::CannotJudge ? brokenRule(*broken) : QString();
    m_sOneLine = m_sBroken.isEmpty() ? m_sHead : tr("%1: %2 so far, %3").arg(sProfile, sResult, m_sBroken);
    setFixedToolTip(verdict.summary(m_settings.iLNG));
    updateGeometry();
    layOutLines();
    // A sample that comes in after the end still counts, as it is stored; the panel
    // stays hidden.
    setVisible(m_bLogging);
}

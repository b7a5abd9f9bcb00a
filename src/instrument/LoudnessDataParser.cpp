#include "instrument/LoudnessDataParser.h"

#include "text/NumberText.h"

#include <QLocale>

#include <utility>

namespace {

constexpr QChar kSampleStart = u'L';
constexpr QChar kInitStart = u'I';
constexpr QChar kFieldEnd = u';';

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Seeks the next record start: the start letter, any characters without ";", then ";".
// A ";" without a start letter since the last record start is ignored.
class TRecordStartSeeker
{
public:
    explicit TRecordStartSeeker(QChar startLetter)
        : m_startLetter(startLetter)
    {
    }

    // Returns true when c completes a record start.
    bool feed(QChar c)
    {
        if (c == m_startLetter) {
            m_startSeen = true;
        } else if (c == kFieldEnd && m_startSeen) {
            m_startSeen = false;
            return true;
        }
        return false;
    }

    // Called when a malformed field sends the parser back to seeking. A start letter
    // that broke the field is the beginning of the next record, so it counts here:
    // a line cut short must not take the complete line after it down with it.
    void restart(QChar breakingChar) { m_startSeen = breakingChar == m_startLetter; }

private:
    QChar m_startLetter;
    bool m_startSeen = false;
};

enum class TFieldStep { Open, Closed, Malformed };

// Accumulates one ";"-closed number field. Digits and "-" (and "." for reals) are
// collected, spaces skipped; any other character, or a ";" closing a text that does
// not convert, makes the field malformed. Only "." is a decimal separator, whatever
// the locale.
class TNumberField
{
public:
    TFieldStep feedInteger(QChar c, int &value)
    {
        if (collect(c, false))
            return TFieldStep::Open;
        const QString number = std::exchange(m_text, QString());
        if (c != kFieldEnd)
            return TFieldStep::Malformed;
        bool ok = false;
        const int converted = QLocale::c().toInt(number, &ok);
        if (!ok)
            return TFieldStep::Malformed;
        value = converted;
        return TFieldStep::Closed;
    }

    TFieldStep feedReal(QChar c, double &value)
    {
        if (collect(c, true))
            return TFieldStep::Open;
        const QString number = std::exchange(m_text, QString());
        if (c != kFieldEnd)
            return TFieldStep::Malformed;
        // parseReal rejects what overflows a double, so a level is always finite.
        const std::optional<double> converted = NumberText::parseReal(number);
        if (!converted)
            return TFieldStep::Malformed;
        value = *converted;
        return TFieldStep::Closed;
    }

private:
    bool collect(QChar c, bool acceptPoint)
    {
        if (c == u' ')
            return true;
        if (isAsciiDigit(c) || c == u'-' || (acceptPoint && c == u'.')) {
            m_text.append(c);
            return true;
        }
        return false;
    }

    QString m_text;
};

// Accumulates the timecode field: digits and ":" until any other character ends it.
// Accepted only when ";" ends it and the text is exactly "dd:dd:dd:dd" (no range check).
class TTimecodeField
{
public:
    // Returns Closed with the instrument's timecode in `timecode`.
    TFieldStep feed(QChar c, QString &timecode)
    {
        if (isAsciiDigit(c) || c == u':') {
            m_text.append(c);
            return TFieldStep::Open;
        }
        QString text = std::exchange(m_text, QString());
        if (c != kFieldEnd || !hasTimecodeForm(text))
            return TFieldStep::Malformed;
        timecode = std::move(text);
        return TFieldStep::Closed;
    }

private:
    static bool hasTimecodeForm(const QString &text)
    {
        if (text.size() != 11)
            return false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool colonPlace = i % 3 == 2;
            if (colonPlace ? text.at(i) != u':' : !isAsciiDigit(text.at(i)))
                return false;
        }
        return true;
    }

    QString m_text;
};

// The PC's local time of day as a timecode with frames "00".
QString pcClockTimecode(const TTimeOfDayClock &clock)
{
    const QTime now = clock();
    return QStringLiteral("%1:%2:%3:00")
        .arg(now.hour(), 2, 10, QChar(u'0'))
        .arg(now.minute(), 2, 10, QChar(u'0'))
        .arg(now.second(), 2, 10, QChar(u'0'));
}

// Sliding window length in seconds to its configuration code.
int slidingWindowCode(int seconds)
{
    switch (seconds) {
    case 0:
        return 0;
    case 3:
        return 1;
    case 10:
        return 2;
    case 30:
        return 3;
    default:
        return 4;
    }
}

} // namespace

QList<TLoudnessDataRec> ParseLoudnessData(const QString &text, int iTimeSource)
{
    return ParseLoudnessData(text, iTimeSource, [] { return QTime::currentTime(); });
}

QList<TLoudnessDataRec> ParseLoudnessData(const QString &text, int iTimeSource, const TTimeOfDayClock &clock)
{
    // States: 1 seeks a record start, 2 reads the timecode, 3 the peak channel,
    // 4 to 7 the four levels. A malformed field goes back to 1 and keeps filling the
    // same record; only a completed record opens the next one.
    QList<TLoudnessDataRec> records;
    records.append(TLoudnessDataRec{});
    int state = 1;
    TRecordStartSeeker seeker(kSampleStart);
    TTimecodeField timecodeField;
    TNumberField numberField;

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        TLoudnessDataRec &rec = records.last();
        TFieldStep step = TFieldStep::Open;

        switch (state) {
        case 1:
            if (seeker.feed(c))
                state = 2;
            continue;
        case 2: {
            QString timecode;
            step = timecodeField.feed(c, timecode);
            if (step == TFieldStep::Closed) {
                rec.bPaused = timecode.endsWith(QLatin1String(":01"));
                timecode = timecode.left(9) + QLatin1String("00");
                if (iTimeSource == kTimeSourcePCClock)
                    timecode = pcClockTimecode(clock);
                rec.sTimeCode = timecode;
            }
            break;
        }
        case 3:
            step = numberField.feedInteger(c, rec.iPeakChannel);
            break;
        case 4:
            step = numberField.feedReal(c, rec.nInstantaneousPeak);
            break;
        case 5:
            step = numberField.feedReal(c, rec.nLoudnessHi);
            break;
        case 6:
            step = numberField.feedReal(c, rec.nLoudnessLow);
            break;
        case 7:
            step = numberField.feedReal(c, rec.nIntegrating);
            break;
        }

        if (step == TFieldStep::Malformed) {
            state = 1;
            seeker.restart(c);
        } else if (step == TFieldStep::Closed && ++state == 8) {
            rec.bValid = true;
            if (i + 1 < text.size())
                records.append(TLoudnessDataRec{});
            state = 1;
        }
    }
    return records;
}

bool HoldsInitRecord(QStringView text)
{
    TRecordStartSeeker seeker(kInitStart);
    for (const QChar c : text) {
        if (seeker.feed(c))
            return true;
    }
    return false;
}

void ParseInitData(const QString &text, TSessionInfo &info)
{
    TLoudnessSetup &setup = info.rLoudnessSetup;
    setup.iSlidingWindow = kCodeNotReceived;
    setup.fGateLevel = kCodeNotReceived;
    setup.fMeterPeakLevel = kCodeNotReceived;
    setup.iGateMode = kCodeNotReceived;
    setup.bValid = false;

    // States: 1 seeks the record start, 2 to 11 read the ten fields in order.
    int state = 1;
    TRecordStartSeeker seeker(kInitStart);
    TNumberField field;

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        TFieldStep step = TFieldStep::Open;
        int integer = 0;
        double real = 0.0;

        switch (state) {
        case 1:
            if (seeker.feed(c))
                state = 2;
            continue;
        case 2:
            step = field.feedInteger(c, setup.iPeakMode);
            break;
        case 3:
            step = field.feedInteger(c, setup.iCapture);
            break;
        case 4:
            step = field.feedInteger(c, setup.iScaleMode);
            break;
        case 5:
            step = field.feedInteger(c, setup.iReference);
            break;
        case 6:
            step = field.feedInteger(c, integer);
            if (step == TFieldStep::Closed)
                setup.iSlidingWindow = slidingWindowCode(integer);
            break;
        case 7:
            step = field.feedReal(c, setup.fGateLevel);
            break;
        case 8:
            step = field.feedReal(c, real);
            if (step == TFieldStep::Closed)
                setup.fReferenceLevel = -(real / 10.0 + 20.0);
            break;
        case 9:
            step = field.feedReal(c, real);
            if (step == TFieldStep::Closed)
                setup.fMeterPeakLevel = real - 6.0;
            break;
        case 10:
            step = field.feedInteger(c, integer); // a field the configuration does not use
            break;
        case 11:
            step = field.feedInteger(c, setup.iFilter);
            break;
        }

        if (step == TFieldStep::Malformed) {
            state = 1;
            seeker.restart(c);
        } else if (step == TFieldStep::Closed && ++state == 12) {
            setup.bValid = true;
            return; // anything after the line is ignored
        }
    }
}

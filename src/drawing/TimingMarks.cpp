/*
 * Prepares a chart's BPM changes and stops for drawing and tells the time of a measure. The
 * constructor turns exact rational beats and values into doubles and text once and sorts them,
 * which between relies on for its binary searches. time_text works from the referenced timing
 * instead, at each call.
 */
#include "TimingMarks.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>

namespace qel::drawing {

namespace {

double to_double(const chart::Rational& value) {
    if (value.fits_i64()) {
        return static_cast<double>(value.numerator_i64()) / static_cast<double>(value.denominator_i64());
    }
    // Divided as one GMP rational, since huge parts converted to double separately could both
    // overflow.
    return mpq_class(value.numerator(), value.denominator()).get_d();
}

// Up to three decimals, without trailing zeros: "150", "-72.5", "0.125".
QString value_text(const chart::Rational& value) {
    // Three decimals always give a point, where the trimming of zeros stops: 150.000 becomes
    // "150." and then "150", not "15".
    QString text = QString::number(to_double(value), 'f', 3);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    // A tiny negative value such as -0.0001 rounds to "-0.000", which is trimmed to "-0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

}  // namespace

TimingMarks::TimingMarks(const figures::ChartTiming& timing) : timing_(timing) {
    marks_.reserve(timing.bpm_changes().size() + timing.stops().size());
    for (const figures::BpmChange& change : timing.bpm_changes()) {
        marks_.push_back({to_double(change.beat), TimingMark::Kind::Bpm, value_text(change.bpm)});
    }
    for (const figures::TimingStop& stop : timing.stops()) {
        marks_.push_back({to_double(stop.beat), TimingMark::Kind::Stop, value_text(stop.seconds) + 's'});
    }
    // Stable, so marks at equal beats keep the order they were added in: BPM changes first.
    std::stable_sort(marks_.begin(), marks_.end(),
                     [](const TimingMark& a, const TimingMark& b) { return a.beat < b.beat; });
}

std::span<const TimingMark> TimingMarks::between(double from, double to) const {
    const auto by_beat = [](const TimingMark& mark, double beat) { return mark.beat < beat; };
    const auto first = std::lower_bound(marks_.begin(), marks_.end(), from, by_beat);
    // Starting at `first` keeps the range valid, and empty, even when `to` is below `from`.
    const auto last = std::lower_bound(first, marks_.end(), to, by_beat);
    return {first, last};
}

QString TimingMarks::time_text(long long measure) const {
    const double seconds = timing_.seconds_at(chart::Rational(4 * measure));
    // Kept to a range that a long long holds (a chart of tiny BPMs may last longer).
    const auto whole = static_cast<long long>(std::min(std::floor(std::abs(seconds)), 1e15));
    // The sign is added apart because `whole` comes from the absolute value: -65.3 gives 65 and
    // "-1:05", while -0.5 gives 0 and no sign.
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 && whole > 0 ? QStringLiteral("-") : QString())
        .arg(whole / 60)
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace qel::drawing

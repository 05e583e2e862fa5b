#pragma once

#include "figures/ChartTiming.h"

#include <QString>

#include <span>
#include <vector>

namespace qel::drawing {

// A BPM change or a stop as the notefield marks it: its beat and its value
// as text (a BPM "150", a stop "0.5s"; the colour of the mark says which).
struct TimingMark {
    enum class Kind : unsigned char { Bpm, Stop };
    double beat = 0;
    Kind kind = Kind::Bpm;
    QString text;
};

// A chart's timing prepared for the notefield: its BPM changes and stops as
// marks sorted by beat, and the time at which a measure starts.
class TimingMarks {
public:
    // `timing` must outlive the marks.
    explicit TimingMarks(const figures::ChartTiming& timing);

    // The marks whose beat lies in [from, to), in beat order (a BPM change
    // before a stop at the same beat).
    std::span<const TimingMark> between(double from, double to) const;
    // When `measure` (of four beats, from 0) starts in the music, in whole
    // seconds towards 0, as m:ss ("1:05"; "-0:01" a second or more before
    // the music starts, "0:00" less than a second before).
    QString time_text(long long measure) const;

private:
    const figures::ChartTiming& timing_;
    std::vector<TimingMark> marks_;
};

}  // namespace qel::drawing

#pragma once

// When each beat of a chart sounds: BPM changes, stops and the offset, exact.

#include "chart/Rational.h"

#include <nlohmann/json_fwd.hpp>

#include <string_view>
#include <vector>

namespace qel::figures {

struct BpmChange {
    chart::Rational beat;
    chart::Rational bpm;
};

struct TimingStop {
    chart::Rational beat;
    chart::Rational seconds;
};

// The timing of a chart as the SM format gives it.
//
// Beat 0 sounds at -offset seconds of the music (#OFFSET:-0.060; puts it at
// 0.06 s). From beat 0 on, each beat lasts 60/BPM seconds at the BPM in
// effect: the last change at or before it, or before the first change at beat
// 0 or earlier the earliest change. A stop at beat b pauses the chart for its
// seconds after the notes of beat b, so it counts for every later beat. As
// the format plays them, a BPM of 0 is left out, a later entry at the same
// beat replaces an earlier one, and a negative BPM or a negative stop is a
// warp: the beats it passes over take no time until the music has caught up
// with where the warp began (seconds_at never goes back in time). Stops
// before beat 0 have no effect.
class ChartTiming {
public:
    // `bpms` needs at least one nonzero BPM; `stops` may be empty.
    // Throws TimingError (TimingText.h) otherwise.
    ChartTiming(std::vector<BpmChange> bpms, std::vector<TimingStop> stops, chart::Rational offset_seconds);

    // From the SM/SSC header values of #BPMS, #STOPS (may be empty) and
    // #OFFSET (may be empty: 0). Throws TimingError (a std::invalid_argument)
    // naming the field and the entry for malformed text, and for #BPMS
    // without a BPM.
    static ChartTiming from_sm(std::string_view bpms, std::string_view stops, std::string_view offset);

    // From a song record's "timing_bpms", "timing_stops" (the same texts as
    // #BPMS and #STOPS; any other JSON value is read as its JSON text, as the
    // export writes it) and "timing_offset_ms" (milliseconds, read as the
    // export reads it): timing/TimingTexts.h. Throws TimingError naming the
    // member.
    static ChartTiming from_song_record(const nlohmann::ordered_json& song);

    // Seconds from the start of the music at `beat` (stops before `beat`
    // included), as a double computed from the exact value. Before beat 0 the
    // first BPM goes on backwards.
    double seconds_at(const chart::Rational& beat) const;
    chart::Rational exact_seconds_at(const chart::Rational& beat) const;

    // The BPM changes and stops in effect, sorted by beat, one per beat (zero
    // BPMs, zero stops and stops before beat 0 left out); the offset in seconds.
    const std::vector<BpmChange>& bpm_changes() const { return bpms_; }
    const std::vector<TimingStop>& stops() const { return stops_; }
    const chart::Rational& offset_seconds() const { return offset_; }

private:
    // From `beat` to the next piece's beat the time runs at `seconds_per_beat`
    // (negative in a warp) from `start_value` (the time just after `beat`,
    // its stop included); `reached` is the time at `beat` itself, the latest
    // time any earlier beat had.
    struct Piece {
        chart::Rational beat;
        chart::Rational seconds_per_beat;
        chart::Rational start_value;
        chart::Rational reached;
    };

    void build_pieces();

    std::vector<BpmChange> bpms_;
    std::vector<TimingStop> stops_;
    chart::Rational offset_;
    std::vector<Piece> pieces_;
};

}  // namespace qel::figures

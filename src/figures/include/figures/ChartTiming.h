#pragma once

// When each beat of a chart sounds and whether its notes are hit: BPM
// changes, stops, delays, warps, fakes and the offset, exact.

#include "chart/Rational.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::figures {

struct BpmChange {
    chart::Rational beat;
    chart::Rational bpm;
};

// A stop (a pause after the notes of its beat) or a delay (a pause before
// them).
struct TimingStop {
    chart::Rational beat;
    chart::Rational seconds;
};

// The beats from `beat` up to but not including beat + length: a warp or a
// fake segment.
struct BeatSegment {
    chart::Rational beat;
    chart::Rational length;
};

// Everything a chart's timing is made of, as read.
struct TimingEntries {
    std::vector<BpmChange> bpms;
    std::vector<TimingStop> stops;
    std::vector<TimingStop> delays;
    std::vector<BeatSegment> warps;
    std::vector<BeatSegment> fakes;
    chart::Rational offset_seconds;
};

// How a negative BPM or stop is taken: a jump in an SM file, left out in an
// SSC file (which has #WARPS for that).
enum class NegativeTiming { Warp, LeftOut };

// The timing tags of a simfile as texts, an absent tag empty: the song's
// header, or the tags an SSC chart gives of its own. #SCROLLS, #SPEEDS,
// #TICKCOUNTS, #COMBOS, #LABELS and #TIMESIGNATURES change no time and are
// not among them.
struct TimingTags {
    std::string bpms, stops, delays, warps, fakes, offset;
};

// Whether an SSC file of this #VERSION (empty: 0.83) is of version 0.70 or
// later: such a file gives a warp's length (an older one its end beat) and
// honours a chart's own timing tags. Throws TimingError for a version that is
// not a decimal number.
bool ssc_version_from_0_70(std::string_view version);

// The timing of a chart as the game plays it.
//
// Beat 0 sounds at -offset seconds of the music (#OFFSET:-0.060; puts it at
// 0.06 s), later by the stops and delays that lie before beat 0. From beat 0
// on, each beat lasts 60/BPM seconds at the BPM in effect: the last change at
// or before it, or before the first change at beat 0 or earlier the earliest
// change. On one beat the events come in this order: the end of a warp, the
// BPM change, the delay, the beat's notes, the stop, the start of a warp. A
// warp's beats take no time (its stops and delays still do), and its notes
// are not hit, except on a beat with a stop or a delay of its own; nor are
// the notes of a fake segment.
//
// As the game reads them: timing positions (not notes) are rounded to the
// nearest 1/48 beat (a tie to the even 48th); a BPM, stop or delay of 0, a
// negative delay and a warp or fake segment of no length are left out; a
// later entry at the same beat replaces an earlier one. A negative BPM or stop
// is a warp or is left out (NegativeTiming): as a warp, the beats it passes
// over take no time until the music has caught up with where it began
// (seconds_at never goes back in time), and their notes are not hit, from
// the beat it starts on (unless that beat has a stop or delay that rests).
class ChartTiming {
public:
    // `entries.bpms` needs at least one BPM that is kept. Throws TimingError
    // (TimingText.h) otherwise.
    ChartTiming(TimingEntries entries, NegativeTiming negatives);
    // An SM timing of BPM changes, stops and the offset.
    ChartTiming(std::vector<BpmChange> bpms, std::vector<TimingStop> stops, chart::Rational offset_seconds);

    // From the SM header values of #BPMS, #STOPS (may be empty) and #OFFSET
    // (may be empty: 0). Throws TimingError (a std::invalid_argument) naming
    // the field and the entry for malformed text, and for #BPMS without a
    // BPM.
    static ChartTiming from_sm(std::string_view bpms, std::string_view stops, std::string_view offset);
    // The same with #DELAYS (an SM file has no warps or fakes: those tags
    // are not read).
    static ChartTiming from_sm(const TimingTags& tags);

    // From SSC timing tags: #WARPS give `beat=length`, or `beat=end beat` in
    // a file whose #VERSION (`version`) is below 0.70
    // (ssc_version_from_0_70); #FAKES give `beat=length`. Throws TimingError
    // as from_sm does, and for a version that is not a decimal number.
    static ChartTiming from_ssc(const TimingTags& tags, std::string_view version);

    // From a song record's "timing_bpms", "timing_stops" (the same texts as
    // #BPMS and #STOPS; any other JSON value is read as its JSON text, as the
    // export writes it) and "timing_offset_ms" (milliseconds, read as the
    // export reads it): timing/TimingTexts.h. Throws TimingError naming the
    // member.
    static ChartTiming from_song_record(const nlohmann::ordered_json& song);

    // Seconds from the start of the music at which the notes of `beat` sound
    // (the delay on `beat` included, its stop not), as a double computed from
    // the exact value. Before beat 0 the first BPM goes on backwards.
    double seconds_at(const chart::Rational& beat) const;
    chart::Rational exact_seconds_at(const chart::Rational& beat) const;
    // The time the chart reaches `beat`: as exact_seconds_at, before the
    // beat's delay (where a measure that starts on the beat starts).
    chart::Rational exact_arrival_seconds(const chart::Rational& beat) const;

    // False for a beat whose notes are not hit: inside a fake segment or
    // passed over by a warp (such notes are neither notes nor steps).
    bool judged(const chart::Rational& beat) const;

    // The entries in effect, sorted by beat, one per beat (what is left out
    // as above is not listed; stops and delays before beat 0 are); the offset
    // in seconds.
    const std::vector<BpmChange>& bpm_changes() const { return bpms_; }
    const std::vector<TimingStop>& stops() const { return stops_; }
    const std::vector<TimingStop>& delays() const { return delays_; }
    const std::vector<BeatSegment>& warps() const { return warps_; }
    const std::vector<BeatSegment>& fakes() const { return fakes_; }
    const chart::Rational& offset_seconds() const { return offset_; }

private:
    // One beat from 0 on where something happens. The span from `beat` to
    // the next piece's beat runs at `seconds_per_beat` (0 in a warp, negative
    // in an SM warp) from `start_value`, the time after the beat's events.
    // `reached` is the latest time reached by then; no later beat sounds
    // before it.
    struct Piece {
        chart::Rational beat;
        chart::Rational arrival;  // when the chart reaches the beat, before its delay
        chart::Rational notes_time;  // when the beat's notes sound
        bool notes_passed_over = false;  // an SM warp passed the beat's notes
        chart::Rational start_value;
        chart::Rational seconds_per_beat;
        chart::Rational reached;
    };

    std::vector<chart::Rational> event_beats() const;
    chart::Rational beat_zero_seconds() const;
    std::optional<chart::Rational> warp_end_after_zero() const;
    void build_pieces();
    // The piece of the last beat at or before `beat` >= 0.
    const Piece& piece_at(const chart::Rational& beat) const;
    bool in_warp(const chart::Rational& beat) const;

    std::vector<BpmChange> bpms_;
    std::vector<TimingStop> stops_;
    std::vector<TimingStop> delays_;
    std::vector<BeatSegment> warps_;
    std::vector<BeatSegment> fakes_;
    chart::Rational offset_;
    chart::Rational seconds_per_beat_before_zero_;
    std::vector<Piece> pieces_;
    std::vector<BeatSegment> warped_, faked_;  // the beats covered, as disjoint segments in order
    bool sm_warps_ = false;  // the time runs back somewhere (a negative BPM or stop)
};

}  // namespace qel::figures

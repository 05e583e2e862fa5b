/*
 * Maps beats of a chart to seconds and tells which beats are judged, in exact fractions. The
 * factory functions read timing texts into TimingEntries and hand them to the constructor, which
 * rounds, filters and sorts them and then has build_pieces cut the beats from 0 on into linear
 * pieces. The queries find the piece a beat lies in by binary search and compute from it, while
 * beats before 0 are worked out directly from the offset, the stops and the delays. The sorted
 * lists and the pieces are made once and must stay in step.
 */
#include "figures/ChartTiming.h"

#include "DecimalNumber.h"
#include "figures/TimingText.h"
#include "timing/TimingTexts.h"

#include <gmpxx.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace qel::figures {

namespace {

using chart::Rational;

// The names the fields of a timing are given by in messages.
struct FieldNames {
    const char* bpms;
    const char* stops;
    const char* delays;
    const char* warps;
    const char* fakes;
    const char* offset;
};

constexpr FieldNames simfile_names{"#BPMS", "#STOPS", "#DELAYS", "#WARPS", "#FAKES", "#OFFSET"};

// The nearest 1/48 beat, a tie going to the even 48th: where the game keeps
// a timing position.
Rational on_48th(const Rational& beat) {
    // Whole beats are on the grid already, which spares them the big-number division.
    if (beat.is_whole()) return beat;
    const mpz_class scaled = beat.numerator() * 48;
    const mpz_class denominator = beat.denominator();
    mpz_class row, remainder;
    // Division rounds down, so the remainder is not negative even for beats before 0. Beat 1/32 is
    // 1.5 rows: row 1, remainder 16 of 32, a tie on an odd row, so it becomes 2/48. Beat 1/96 is
    // 0.5 rows and goes to the even row 0.
    mpz_fdiv_qr(row.get_mpz_t(), remainder.get_mpz_t(), scaled.get_mpz_t(), denominator.get_mpz_t());
    const int half = cmp(mpz_class(remainder * 2), denominator);
    if (half > 0 || (half == 0 && mpz_odd_p(row.get_mpz_t()))) ++row;
    return Rational(row, 48);
}

template <class Entry>
void round_beats(std::vector<Entry>& entries) {
    for (Entry& entry : entries) entry.beat = on_48th(entry.beat);
}

// Sorted by beat, one entry per beat: a later entry replaces an earlier one
// at the same beat, as the game reads them.
template <class Entry>
std::vector<Entry> one_per_beat(std::vector<Entry> entries) {
    // The sort has to be stable: entries at the same beat keep the order they were written in,
    // which is what lets the last one win below.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.beat < b.beat; });
    std::vector<Entry> kept;
    for (Entry& entry : entries) {
        if (!kept.empty() && kept.back().beat == entry.beat) {
            kept.back() = std::move(entry);
        } else {
            kept.push_back(std::move(entry));
        }
    }
    return kept;
}

// The beats that segments sorted by beat cover, as disjoint segments.
std::vector<BeatSegment> covered_beats(const std::vector<BeatSegment>& segments) {
    std::vector<BeatSegment> covered;
    for (const BeatSegment& segment : segments) {
        const Rational end = segment.beat + segment.length;
        // Touching segments are merged as well as overlapping ones. Beats 0, 2 and 4 with lengths
        // 4, 1 and 2 become one segment at 0 of length 6. The maximum keeps a short segment inside
        // a long one from cutting it off.
        if (!covered.empty() && segment.beat <= covered.back().beat + covered.back().length) {
            BeatSegment& last = covered.back();
            last.length = std::max(last.length, end - last.beat);
        } else {
            covered.push_back(segment);
        }
    }
    return covered;
}

// A segment covers its start but not its end: beat 0 with length 4 covers 0 and leaves out 4.
// Looking at the last segment that starts at or before `beat` is enough because `covered` is
// sorted and disjoint.
bool is_covered(const std::vector<BeatSegment>& covered, const Rational& beat) {
    const auto after = std::upper_bound(covered.begin(), covered.end(), beat,
                                        [](const Rational& b, const BeatSegment& s) { return b < s.beat; });
    return after != covered.begin() && beat < (after - 1)->beat + (after - 1)->length;
}

bool has_stop_at(const std::vector<TimingStop>& stops, const Rational& beat) {
    // The 0 seconds are a filler, as the comparison looks at beats alone. `stops` must be sorted
    // by beat.
    return std::binary_search(stops.begin(), stops.end(), TimingStop{beat, 0},
                              [](const TimingStop& a, const TimingStop& b) { return a.beat < b.beat; });
}

std::vector<TimingStop> pauses(std::string_view text, const char* name) {
    std::vector<TimingStop> read;
    for (TimingEntry& entry : parse_timing_list(text, name)) read.push_back({std::move(entry.beat), entry.value});
    return read;
}

// `beat=length` segments; with `end_beats`, `beat=end beat`.
std::vector<BeatSegment> segments(std::string_view text, const char* name, bool end_beats) {
    std::vector<BeatSegment> read;
    for (TimingEntry& entry : parse_timing_list(text, name)) {
        // Worked out before the next line moves the beat away. With end beats, 8=12 gives length
        // 4; an end before its start gives a negative length, which the constructor drops.
        Rational length = end_beats ? entry.value - entry.beat : entry.value;
        read.push_back({std::move(entry.beat), std::move(length)});
    }
    return read;
}

// The entries of timing texts; the warps and fakes only when `ssc`.
TimingEntries read_entries(const TimingTags& tags, const FieldNames& names, bool ssc, bool warp_end_beats) {
    TimingEntries entries;
    for (TimingEntry& entry : parse_timing_list(tags.bpms, names.bpms)) {
        entries.bpms.push_back({std::move(entry.beat), std::move(entry.value)});
    }
    entries.stops = pauses(tags.stops, names.stops);
    entries.delays = pauses(tags.delays, names.delays);
    if (ssc) {
        // The end beat form applies to warps alone; fakes are read as lengths in both cases.
        entries.warps = segments(tags.warps, names.warps, warp_end_beats);
        entries.fakes = segments(tags.fakes, names.fakes, false);
    }
    entries.offset_seconds = parse_timing_number(tags.offset, names.offset);
    return entries;
}

// The timing of entries, a TimingError naming the field of the BPMs when
// none is kept.
ChartTiming timing_of(TimingEntries entries, NegativeTiming negatives, const char* bpms_name) {
    // The constructor does not know which field its BPMs came from, so the name is put in front
    // here, as in "#BPMS: no BPM above 0 is given".
    try {
        return ChartTiming(std::move(entries), negatives);
    } catch (const TimingError& e) {
        throw TimingError(std::string(bpms_name) + ": " + e.what());
    }
}

}  // namespace

bool ssc_version_from_0_70(std::string_view version) {
    if (version.find_first_not_of(" \t\r\n") == std::string_view::npos) return true;  // counts as 0.83
    // The comparison is exact, so 0.7 itself counts as the newer form, without the rounding a
    // floating-point 0.7 would bring.
    return parse_timing_number(version, "#VERSION") >= Rational(7, 10);
}

// The order of steps matters. Rounding comes first so that entries falling on the same 48th are
// seen as one beat. Dropping comes before one_per_beat so that an unusable entry cannot replace a
// good one: 4=120 followed by 4=0 keeps 120. The pieces come last because they are built from the
// finished lists.
ChartTiming::ChartTiming(TimingEntries entries, NegativeTiming negatives) : offset_(std::move(entries.offset_seconds)) {
    const bool keep_negatives = negatives == NegativeTiming::Warp;
    round_beats(entries.bpms);
    round_beats(entries.stops);
    round_beats(entries.delays);
    round_beats(entries.warps);
    round_beats(entries.fakes);
    // A BPM of 0 must go in both modes, since build_pieces divides 60 by each BPM.
    std::erase_if(entries.bpms,
                  [&](const BpmChange& c) { return c.bpm == 0 || (c.bpm.is_negative() && !keep_negatives); });
    std::erase_if(entries.stops,
                  [&](const TimingStop& s) { return s.seconds == 0 || (s.seconds.is_negative() && !keep_negatives); });
    // Unlike stops, delays below 0 are dropped in both modes.
    std::erase_if(entries.delays, [](const TimingStop& d) { return d.seconds == 0 || d.seconds.is_negative(); });
    const auto no_length = [](const BeatSegment& s) { return s.length == 0 || s.length.is_negative(); };
    std::erase_if(entries.warps, no_length);
    std::erase_if(entries.fakes, no_length);
    if (entries.bpms.empty()) {
        throw TimingError(keep_negatives ? "no BPM is given (other than 0)" : "no BPM above 0 is given");
    }
    bpms_ = one_per_beat(std::move(entries.bpms));
    stops_ = one_per_beat(std::move(entries.stops));
    delays_ = one_per_beat(std::move(entries.delays));
    warps_ = one_per_beat(std::move(entries.warps));
    fakes_ = one_per_beat(std::move(entries.fakes));
    // The merged forms answer whether a beat is covered; build_pieces still walks the separate
    // warps.
    warped_ = covered_beats(warps_);
    faked_ = covered_beats(fakes_);
    build_pieces();
}

namespace {

TimingEntries sm_entries(std::vector<BpmChange> bpms, std::vector<TimingStop> stops, Rational offset_seconds) {
    TimingEntries entries;
    entries.bpms = std::move(bpms);
    entries.stops = std::move(stops);
    entries.offset_seconds = std::move(offset_seconds);
    return entries;
}

TimingTags sm_tags(std::string_view bpms, std::string_view stops, std::string_view offset) {
    TimingTags tags;
    tags.bpms = bpms;
    tags.stops = stops;
    tags.offset = offset;
    return tags;
}

}  // namespace

ChartTiming::ChartTiming(std::vector<BpmChange> bpms, std::vector<TimingStop> stops, Rational offset_seconds)
    : ChartTiming(sm_entries(std::move(bpms), std::move(stops), std::move(offset_seconds)), NegativeTiming::Warp) {}

ChartTiming ChartTiming::from_sm(std::string_view bpms, std::string_view stops, std::string_view offset) {
    return from_sm(sm_tags(bpms, stops, offset));
}

ChartTiming ChartTiming::from_sm(const TimingTags& tags) {
    return timing_of(read_entries(tags, simfile_names, false, false), NegativeTiming::Warp, simfile_names.bpms);
}

ChartTiming ChartTiming::from_ssc(const TimingTags& tags, std::string_view version) {
    // Before version 0.70 the value of a warp is its end beat, from then on its length.
    const bool end_beats = !ssc_version_from_0_70(version);
    return timing_of(read_entries(tags, simfile_names, true, end_beats), NegativeTiming::LeftOut, simfile_names.bpms);
}

ChartTiming ChartTiming::from_song_record(const nlohmann::ordered_json& song) {
    static constexpr FieldNames names{timing::bpms_member, timing::stops_member, "", "", "", timing::offset_member};
    timing::TimingTexts texts;
    try {
        texts = timing::song_timing_texts([&song](const char* name) -> const nlohmann::ordered_json& {
            const auto found = song.find(name);
            if (found == song.end()) throw TimingError(std::string("the song record has no \"") + name + "\"");
            return *found;
        });
    } catch (const TimingError&) {
        throw;
    } catch (const std::invalid_argument& e) {  // the offset is not a number
        throw TimingError(std::string(timing::offset_member) + ": " + e.what());
    }
    return timing_of(read_entries(sm_tags(texts.bpms, texts.stops, texts.offset_seconds), names, false, false),
                     NegativeTiming::Warp, names.bpms);
}

// The beats from 0 on where something happens, in order: beat 0, BPM
// changes, stops, delays, and the starts and ends of warps.
std::vector<Rational> ChartTiming::event_beats() const {
    // Beat 0 is put in unconditionally, so there is at least one piece and the first starts at 0,
    // which piece_at relies on. Warp ends are included because the time starts running again
    // there. BPM changes at 0 and 8 with a warp at 4 of length 2 give 0, 4, 6, 8.
    std::vector<Rational> beats = {0};
    for (const BpmChange& change : bpms_) beats.push_back(change.beat);
    for (const TimingStop& stop : stops_) beats.push_back(stop.beat);
    for (const TimingStop& delay : delays_) beats.push_back(delay.beat);
    for (const BeatSegment& warp : warps_) {
        beats.push_back(warp.beat);
        beats.push_back(warp.beat + warp.length);
    }
    std::erase_if(beats, [](const Rational& beat) { return beat.is_negative(); });
    std::sort(beats.begin(), beats.end());
    beats.erase(std::unique(beats.begin(), beats.end()), beats.end());
    return beats;
}

// The time at beat 0: -offset, later by the stops and delays before it.
Rational ChartTiming::beat_zero_seconds() const {
    // With offset -0.1 and a stop of 0.5 at beat -2, beat 0 is at 0.6. A stop or delay on beat 0
    // itself is left to the first piece.
    Rational time = -offset_;
    for (const TimingStop& stop : stops_) time += stop.beat.is_negative() ? stop.seconds : 0;
    for (const TimingStop& delay : delays_) time += delay.beat.is_negative() ? delay.seconds : 0;
    return time;
}

// The end of the warps that start before beat 0 and reach past it.
std::optional<Rational> ChartTiming::warp_end_after_zero() const {
    // build_pieces meets the warps that start from beat 0 on, so one already running there has to
    // be handed to it: a warp at -2 of length 5 ends at beat 3.
    std::optional<Rational> warp_end;
    for (const BeatSegment& warp : warps_) {
        const Rational end = warp.beat + warp.length;
        if (warp.beat.is_negative() && end > 0) warp_end = std::max(warp_end.value_or(end), end);
    }
    return warp_end;
}

// Walks the beats where something happens in order, from beat 0, keeping the
// time (`time`, running backwards in an SM warp) and the latest time reached
// (`reached`): a beat whose time is earlier than that was passed over, and
// so was one the chart jumps back from (the first beat of an SM warp),
// unless it rests there with a stop or a delay.
void ChartTiming::build_pieces() {
    // The last BPM at or before beat 0 applies, or the first one given when all start later. The
    // constructor has made sure that there is one.
    auto first_in_effect = bpms_.begin();
    for (auto change = bpms_.begin(); change != bpms_.end() && change->beat <= 0; ++change) {
        first_in_effect = change;
    }
    seconds_per_beat_before_zero_ = Rational(60) / first_in_effect->bpm;
    Rational seconds_per_beat = seconds_per_beat_before_zero_;
    Rational time = beat_zero_seconds();
    Rational reached = time;
    std::optional<Rational> warp_end = warp_end_after_zero();  // while warping
    // Moves a cursor forward to `beat` and returns the entry there, or null. Since the beats come
    // in ascending order, each list is walked once; entries before beat 0 are skipped on the way.
    const auto at = [](auto& next, const auto& entries, const Rational& beat) {
        while (next != entries.end() && next->beat < beat) ++next;
        return next != entries.end() && next->beat == beat ? &*next : nullptr;
    };
    auto change = bpms_.begin();
    auto stop = stops_.begin();
    auto delay = delays_.begin();
    auto warp = warps_.begin();
    for (const Rational& beat : event_beats()) {
        // The time on arriving here, carried along the previous piece. It may lie before `reached`
        // when that piece runs backwards or began with a negative stop.
        if (!pieces_.empty())
            time = pieces_.back().start_value + (beat - pieces_.back().beat) * pieces_.back().seconds_per_beat;
        // Must come before a new warp is opened below, so that a warp starting where another ends
        // is not closed with it.
        if (warp_end && *warp_end <= beat) warp_end.reset();
        // The BPM for beat 0 was chosen above, so changes are taken from later beats.
        const BpmChange* bpm = beat > 0 ? at(change, bpms_, beat) : nullptr;
        if (bpm != nullptr) seconds_per_beat = Rational(60) / bpm->bpm;
        // Taken before the delay and the stop. The delay comes before the notes of the beat and
        // the stop after them: arriving at 2.0 with a delay of 0.25 and a stop of 0.5 gives
        // arrival 2.0, notes at 2.25 and a piece that starts at 2.75.
        Rational arrival = std::max(reached, time);
        const TimingStop* delayed = at(delay, delays_, beat);
        if (delayed != nullptr) time += delayed->seconds;
        bool passed_over = time < reached;
        reached = std::max(reached, time);
        Rational notes_time = reached;
        const TimingStop* stopped = at(stop, stops_, beat);
        if (stopped != nullptr) time += stopped->seconds;
        reached = std::max(reached, time);
        if (const BeatSegment* warp_start = at(warp, warps_, beat)) {
            const Rational end = beat + warp_start->length;
            // A warp that starts inside another can extend it but not shorten it.
            warp_end = std::max(warp_end.value_or(end), end);
        }
        // Beats in a warp take no time. A BPM change inside it is still kept in `seconds_per_beat`
        // and applies once the warp is over.
        Rational span = warp_end ? Rational(0) : seconds_per_beat;
        const bool jumps_back = (stopped != nullptr && stopped->seconds.is_negative()) || span.is_negative();
        const bool rests = delayed != nullptr || (stopped != nullptr && !stopped->seconds.is_negative());
        passed_over = passed_over || (jumps_back && !rests);
        sm_warps_ = sm_warps_ || jumps_back;
        // `time` and `reached` are both stored, as they differ after a jump back. At 120 BPM from
        // 0 seconds, a stop of -1 at beat 4 gives time 1.0 and reached 2.0: beat 5 works out at
        // 1.5 and was passed over, while beat 6 at 2.0 is where play goes on.
        pieces_.push_back(
            {beat, std::move(arrival), std::move(notes_time), passed_over, time, std::move(span), reached});
    }
}

Rational ChartTiming::exact_seconds_at(const Rational& beat) const {
    if (beat.is_negative()) {
        // The BPM in effect at beat 0 is used for the whole stretch before it. As with the pieces,
        // a delay on the beat itself counts and a stop on it does not.
        Rational time = -offset_ + beat * seconds_per_beat_before_zero_;
        for (const TimingStop& stop : stops_) time += stop.beat < beat ? stop.seconds : 0;
        for (const TimingStop& delay : delays_) time += delay.beat <= beat ? delay.seconds : 0;
        return time;
    }
    const Piece& piece = piece_at(beat);
    // On the first beat of a piece the notes come before the stop, which `start_value` already
    // includes.
    if (piece.beat == beat) return piece.notes_time;
    // Held at `reached`, so that the result does not go back in time while the piece catches up
    // after a jump.
    return std::max(piece.reached, piece.start_value + (beat - piece.beat) * piece.seconds_per_beat);
}

// Rounding to a double is left to this last step, so no error adds up on the way.
double ChartTiming::seconds_at(const Rational& beat) const { return to_double(exact_seconds_at(beat)); }

// The time before a delay on the beat, whereas exact_seconds_at gives the time after it. Measuring
// from arrival to arrival puts a delay or stop on the first beat of a measure into that measure,
// as add_seconds needs.
Rational ChartTiming::exact_arrival_seconds(const Rational& beat) const {
    const Rational notes_time = exact_seconds_at(beat);
    if (beat.is_negative()) {
        const auto delay =
            std::find_if(delays_.begin(), delays_.end(), [&](const TimingStop& d) { return d.beat == beat; });
        // exact_seconds_at has counted the delay on this beat, so it is taken off again.
        return delay == delays_.end() ? notes_time : notes_time - delay->seconds;
    }
    const Piece& piece = piece_at(beat);
    return piece.beat == beat ? piece.arrival : notes_time;
}

// `beat` must not be negative. The first piece starts at 0, so there is then a piece before
// `after`; the callers deal with negative beats first.
const ChartTiming::Piece& ChartTiming::piece_at(const Rational& beat) const {
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), beat,
                                        [](const Rational& b, const Piece& p) { return b < p.beat; });
    return *(after - 1);
}

// A stop or delay on a warped beat makes the chart rest there, so its notes can be hit.
bool ChartTiming::in_warp(const Rational& beat) const {
    return is_covered(warped_, beat) && !has_stop_at(stops_, beat) && !has_stop_at(delays_, beat);
}

bool ChartTiming::judged(const Rational& beat) const {
    // Being fake is tested apart from in_warp because a stop or delay does not lift it.
    if (is_covered(faked_, beat) || in_warp(beat)) return false;
    // Without a jump back no beat is passed over. Negative beats must leave here too, before
    // piece_at.
    if (!sm_warps_ || beat.is_negative()) return true;
    const Piece& piece = piece_at(beat);
    if (piece.beat == beat) return !piece.notes_passed_over;
    // Uses the time before it is held at `reached`, since the held value of exact_seconds_at would
    // hide that the beat was passed over.
    return piece.start_value + (beat - piece.beat) * piece.seconds_per_beat >= piece.reached;
}

}  // namespace qel::figures

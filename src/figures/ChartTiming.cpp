#include "figures/ChartTiming.h"

#include "DecimalNumber.h"
#include "TimingText.h"
#include "timing/TimingTexts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <utility>

namespace qel::figures {

namespace {

using chart::Rational;

// Sorted by beat, one entry per beat: a later entry replaces an earlier one
// at the same beat, as the format plays them.
template <class Entry>
std::vector<Entry> one_per_beat(std::vector<Entry> entries) {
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

ChartTiming from_texts(std::string_view bpms, std::string_view stops, std::string_view offset,
                       const char* const names[3]) {
    std::vector<BpmChange> changes;
    for (TimingEntry& entry : parse_timing_list(bpms, names[0])) {
        changes.push_back({std::move(entry.beat), std::move(entry.value)});
    }
    std::vector<TimingStop> pauses;
    for (TimingEntry& entry : parse_timing_list(stops, names[1])) {
        pauses.push_back({std::move(entry.beat), std::move(entry.value)});
    }
    Rational offset_seconds = parse_timing_number(offset, names[2]);
    if (std::none_of(changes.begin(), changes.end(), [](const BpmChange& c) { return c.bpm != 0; })) {
        throw TimingError(std::string(names[0]) + ": no BPM is given (other than 0)");
    }
    return ChartTiming(std::move(changes), std::move(pauses), std::move(offset_seconds));
}

}  // namespace

ChartTiming::ChartTiming(std::vector<BpmChange> bpms, std::vector<TimingStop> stops, Rational offset_seconds)
    : offset_(std::move(offset_seconds)) {
    std::erase_if(bpms, [](const BpmChange& change) { return change.bpm == 0; });
    std::erase_if(stops, [](const TimingStop& stop) { return stop.seconds == 0 || stop.beat.is_negative(); });
    if (bpms.empty()) throw TimingError("no BPM is given (other than 0)");
    bpms_ = one_per_beat(std::move(bpms));
    stops_ = one_per_beat(std::move(stops));
    build_pieces();
}

ChartTiming ChartTiming::from_sm(std::string_view bpms, std::string_view stops, std::string_view offset) {
    static const char* const names[3] = {"#BPMS", "#STOPS", "#OFFSET"};
    return from_texts(bpms, stops, offset, names);
}

ChartTiming ChartTiming::from_song_record(const nlohmann::ordered_json& song) {
    static const char* const names[3] = {timing::bpms_member, timing::stops_member, timing::offset_member};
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
    return from_texts(texts.bpms, texts.stops, texts.offset_seconds, names);
}

// Walks the BPM changes and stops in beat order, keeping the time at the
// current beat (`time`, before that beat's stop) and the latest time reached
// so far (`reached`): in a warp the time runs backwards, and the beats it
// passes over stay at `reached`.
void ChartTiming::build_pieces() {
    auto first_in_effect = bpms_.begin();
    for (auto change = bpms_.begin(); change != bpms_.end() && change->beat <= 0; ++change) {
        first_in_effect = change;
    }
    Rational beat = 0;
    Rational seconds_per_beat = Rational(60) / first_in_effect->bpm;
    Rational time = -offset_;
    Rational reached = time;
    Rational stop_here = 0;

    auto change = std::find_if(bpms_.begin(), bpms_.end(), [](const BpmChange& c) { return c.beat > 0; });
    auto stop = stops_.begin();
    while (change != bpms_.end() || stop != stops_.end()) {
        const Rational& next = change == bpms_.end()  ? stop->beat
                               : stop == stops_.end() ? change->beat
                                                      : std::min(change->beat, stop->beat);
        if (next > beat) {
            Rational start_value = time + stop_here;
            time = start_value + (next - beat) * seconds_per_beat;
            Rational latest = seconds_per_beat.is_negative() ? start_value : time;
            pieces_.push_back({beat, seconds_per_beat, std::move(start_value), reached});
            reached = std::max(reached, latest);
            beat = next;
            stop_here = 0;
        }
        if (change != bpms_.end() && change->beat == beat) {
            seconds_per_beat = Rational(60) / change->bpm;
            ++change;
        }
        if (stop != stops_.end() && stop->beat == beat) {
            stop_here = stop->seconds;
            ++stop;
        }
    }
    pieces_.push_back({beat, seconds_per_beat, time + stop_here, reached});
}

Rational ChartTiming::exact_seconds_at(const Rational& beat) const {
    if (beat.is_negative()) return -offset_ + beat * pieces_.front().seconds_per_beat;
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), beat,
                                        [](const Rational& b, const Piece& p) { return b < p.beat; });
    const Piece& piece = *(after - 1);
    if (piece.beat == beat) return piece.reached;
    if (piece.seconds_per_beat.is_negative()) return std::max(piece.reached, piece.start_value);
    return std::max(piece.reached, piece.start_value + (beat - piece.beat) * piece.seconds_per_beat);
}

double ChartTiming::seconds_at(const Rational& beat) const { return to_double(exact_seconds_at(beat)); }

}  // namespace qel::figures

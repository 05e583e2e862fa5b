#include "figures/ChartFigures.h"

#include "DecimalNumber.h"
#include "figures/StreamBreakdown.h"

#include <gmpxx.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace qel::figures {

namespace {

using chart::NoteKind;
using chart::Rational;

// What a player hits: taps, hold and roll heads, lifts.
bool is_hit(NoteKind kind) {
    return kind == NoteKind::Tap || kind == NoteKind::HoldHead || kind == NoteKind::RollHead || kind == NoteKind::Lift;
}

// What makes a row count towards stream: taps, hold and roll heads.
bool is_stream_step(NoteKind kind) {
    return kind == NoteKind::Tap || kind == NoteKind::HoldHead || kind == NoteKind::RollHead;
}

// The latest beat of the chart: its last note or the end of its last hold.
Rational last_beat(const std::vector<chart::ChartNote>& notes) {
    Rational last = 0;
    for (const chart::ChartNote& note : notes) {
        const bool tail_before_zero = note.tail_beat && note.tail_beat->is_negative();
        if (note.beat.is_negative() || tail_before_zero) {
            throw std::invalid_argument("the " + std::string(chart::note_kind_name(note.kind)) + " at beat " +
                                        note.beat.to_string() + " column " + std::to_string(note.column) +
                                        (tail_before_zero ? " ends" : " lies") + " before beat 0");
        }
        const Rational& end = note.tail_beat && *note.tail_beat > note.beat ? *note.tail_beat : note.beat;
        if (end > last) last = end;
    }
    return last;
}

// The measure a beat >= 0 lies in: floor(beat / 4).
std::int64_t measure_of(const Rational& beat) {
    if (beat.fits_i64()) {
        __extension__ typedef __int128 i128;
        return static_cast<std::int64_t>(beat.numerator_i64() / (static_cast<i128>(beat.denominator_i64()) * 4));
    }
    mpz_class measure;
    mpz_fdiv_q(measure.get_mpz_t(), beat.numerator().get_mpz_t(), mpz_class(beat.denominator() * 4).get_mpz_t());
    return measure.fits_slong_p() ? measure.get_si() : max_figure_measures;
}

// `measures`, refused beyond max_figure_measures.
int kept_measures(std::int64_t measures) {
    if (measures > max_figure_measures) {
        throw std::invalid_argument("the chart reaches past the " + std::to_string(max_figure_measures) +
                                    " measures that figures are kept for");
    }
    return static_cast<int>(measures);
}

// Measures 0 to the one holding `last`.
int measure_count(const Rational& last) { return kept_measures(measure_of(last) + 1); }

// Indices of the notes in order of beat (stable); the identity when they are
// in order already, as both readers give them.
std::vector<std::size_t> beat_order(const std::vector<chart::ChartNote>& notes) {
    std::vector<std::size_t> order(notes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto earlier = [&notes](std::size_t a, std::size_t b) { return notes[a].beat < notes[b].beat; };
    if (!std::is_sorted(order.begin(), order.end(), earlier)) std::stable_sort(order.begin(), order.end(), earlier);
    return order;
}

// The player of a note: by its column in a couple style, else its section.
int player_of(const chart::ChartNote& note, const ChartLayout& layout) {
    if (layout.player_columns > 0) return note.column >= layout.player_columns ? 1 : 0;
    return note.player == 1 ? 1 : 0;
}

// Counts the notes of each kind, per measure and per row. For jumps and
// hands a row is one beat of one player; for stream one beat of the chart. A
// note `timing` (may be null) does not judge is not hit.
void count_notes(const std::vector<chart::ChartNote>& notes, const ChartLayout& layout, const ChartTiming* timing,
                 ChartFigures& figures) {
    std::array<int, 2> row{};  // notes hit on the current beat, per player
    bool stream_row = false;  // the current beat holds a stream step
    const auto end_row = [&] {
        for (int player = 0; player < 2; ++player) {
            figures.jumps[player] += row[player] == 2 ? 1 : 0;
            figures.hands[player] += row[player] >= 3 ? 1 : 0;
            row[player] = 0;
        }
        stream_row = false;
    };
    const Rational* row_beat = nullptr;
    int measure = 0;
    Rational measure_end = 4;
    for (const std::size_t index : beat_order(notes)) {
        const chart::ChartNote& note = notes[index];
        if (row_beat == nullptr || note.beat != *row_beat) {
            end_row();
            row_beat = &note.beat;
            if (note.beat >= measure_end) {
                measure = static_cast<int>(measure_of(note.beat));
                measure_end = Rational(4) * Rational(measure + 1);
            }
        }
        const int player = player_of(note, layout);
        figures.second_player = figures.second_player || player == 1;
        figures.holds += note.kind == NoteKind::HoldHead ? 1 : 0;
        figures.rolls += note.kind == NoteKind::RollHead ? 1 : 0;
        figures.mines += note.kind == NoteKind::Mine ? 1 : 0;
        const bool judged = timing == nullptr || timing->judged(note.beat);
        if (is_hit(note.kind) && judged) {
            ++figures.notes;
            ++figures.notes_per_measure[static_cast<std::size_t>(measure)];
            ++row[player];
        }
        if (is_stream_step(note.kind) && judged && !stream_row) {
            ++figures.stream_rows_per_measure[static_cast<std::size_t>(measure)];
            stream_row = true;
        }
    }
    end_row();
}

// Notes per second of each measure: its notes over the seconds from its first
// beat to the next measure's, stops, delays and BPM changes inside it (and on
// its first beat) included; 0 for a measure that takes no time (inside a
// warp).
void add_seconds(const std::optional<Rational>& last, const ChartTiming& timing, ChartFigures& figures) {
    figures.seconds = last ? timing.seconds_at(*last) : 0.0;
    figures.notes_per_second.reserve(figures.notes_per_measure.size());
    Rational start = timing.exact_arrival_seconds(0);
    for (int measure = 0; measure < figures.measures; ++measure) {
        Rational end = timing.exact_arrival_seconds(Rational(4) * Rational(measure + 1));
        const double seconds = to_double(end - start);
        const int count = figures.notes_per_measure[static_cast<std::size_t>(measure)];
        figures.notes_per_second.push_back(seconds > 0 ? count / seconds : 0.0);
        start = std::move(end);
    }
    figures.peak_nps = figures.notes_per_second.empty()
                           ? 0.0
                           : *std::max_element(figures.notes_per_second.begin(), figures.notes_per_second.end());
}

}  // namespace

ChartFigures chart_figures(const std::vector<chart::ChartNote>& notes, const ChartTiming* timing,
                           const ChartLayout& layout) {
    ChartFigures figures;
    std::optional<Rational> last;
    if (!notes.empty()) {
        last = last_beat(notes);
        figures.measures = measure_count(*last);
    }
    figures.second_player = layout.player_columns > 0;
    figures.notes_per_measure.assign(static_cast<std::size_t>(figures.measures), 0);
    const int text_measures = kept_measures(std::max<std::int64_t>(layout.text_measures, figures.measures));
    figures.stream_rows_per_measure.assign(static_cast<std::size_t>(text_measures), 0);
    count_notes(notes, layout, timing, figures);
    figures.breakdown = stream_breakdown(figures.stream_rows_per_measure);
    if (timing != nullptr) add_seconds(last, *timing, figures);
    return figures;
}

}  // namespace qel::figures

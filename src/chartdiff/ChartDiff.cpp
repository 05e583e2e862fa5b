#include "chartdiff/ChartDiff.h"

#include <gmpxx.h>

#include <algorithm>
#include <map>
#include <utility>

namespace qel::chartdiff {

namespace {

using chart::ChartNote;
using chart::NoteKind;
using chart::Rational;

// The order both lists are merged in: beat, then player, then column.
bool before(const ChartNote* x, const ChartNote* y) {
    if (x->beat != y->beat) return x->beat < y->beat;
    if (x->player != y->player) return x->player < y->player;
    return x->column < y->column;
}

// The notes to compare, in merge order, without the tails that end a head of
// the same chart (their place is the head's tail_beat).
std::vector<const ChartNote*> compared_notes(const std::vector<ChartNote>& notes) {
    std::vector<const ChartNote*> order;
    order.reserve(notes.size());
    for (const ChartNote& note : notes) order.push_back(&note);
    if (!std::is_sorted(order.begin(), order.end(), before)) std::stable_sort(order.begin(), order.end(), before);

    std::map<std::pair<int, int>, Rational> open_tails;  // (player, column): where the last head there ends
    std::size_t kept = 0;
    for (const ChartNote* note : order) {
        const std::pair<int, int> lane{note->player, note->column};
        if (note->kind == NoteKind::Tail) {
            const auto open = open_tails.find(lane);
            if (open != open_tails.end() && open->second == note->beat) {
                open_tails.erase(open);
                continue;
            }
        } else if (note->tail_beat) {
            open_tails.insert_or_assign(lane, *note->tail_beat);
        }
        order[kept++] = note;
    }
    order.resize(kept);
    return order;
}

// floor(beat / beats_per_measure); the figures have refused beats before 0
// and beyond their measure limit, so the result fits an int.
int measure_of(const Rational& beat) {
    if (beat.fits_i64()) {
        __extension__ typedef __int128 i128;
        const i128 num = beat.numerator_i64();
        const i128 den = static_cast<i128>(beat.denominator_i64()) * beats_per_measure;
        const i128 quotient = num / den;
        return static_cast<int>(num % den < 0 ? quotient - 1 : quotient);
    }
    mpz_class quotient;
    const mpz_class den = beat.denominator() * beats_per_measure;
    mpz_fdiv_q(quotient.get_mpz_t(), beat.numerator().get_mpz_t(), den.get_mpz_t());
    return static_cast<int>(quotient.get_si());
}

// Fills the lists of `diff` from one merge of both charts' notes.
class NoteMerge {
public:
    explicit NoteMerge(ChartDiff& diff) : diff_(diff) {}

    void merge(const std::vector<const ChartNote*>& a, const std::vector<const ChartNote*>& b) {
        std::size_t i = 0, j = 0;
        while (i < a.size() || j < b.size()) {
            if (j == b.size() || (i < a.size() && before(a[i], b[j]))) {
                diff_.only_in_a.push_back(*a[i]);
                count(a[i++]->beat).removed++;
            } else if (i == a.size() || before(b[j], a[i])) {
                diff_.only_in_b.push_back(*b[j]);
                count(b[j++]->beat).added++;
            } else {
                compare(*a[i++], *b[j++]);
            }
        }
    }

private:
    void compare(const ChartNote& a, const ChartNote& b) {
        if (a.kind != b.kind) {
            diff_.kind_changed.push_back({a, b});
        } else if (a.tail_beat != b.tail_beat) {
            diff_.length_changed.push_back({a, b});
        } else {
            return;
        }
        count(a.beat).changed++;
    }

    // The counts of the measure of `beat`; the merge goes in order of beat,
    // so it is the last one or a new one after it.
    MeasureChange& count(const Rational& beat) {
        const int measure = measure_of(beat);
        if (diff_.measures.empty() || diff_.measures.back().measure != measure) {
            diff_.measures.push_back({.measure = measure});
        }
        return diff_.measures.back();
    }

    ChartDiff& diff_;
};

}  // namespace

bool ChartDiff::charts_differ() const {
    return !only_in_a.empty() || !only_in_b.empty() || !kind_changed.empty() || !length_changed.empty() ||
           timing_differs.value_or(false);
}

bool timings_differ(const figures::ChartTiming& a, const figures::ChartTiming& b) {
    const auto same_bpm = [](const figures::BpmChange& x, const figures::BpmChange& y) {
        return x.beat == y.beat && x.bpm == y.bpm;
    };
    const auto same_stop = [](const figures::TimingStop& x, const figures::TimingStop& y) {
        return x.beat == y.beat && x.seconds == y.seconds;
    };
    const auto same_segment = [](const figures::BeatSegment& x, const figures::BeatSegment& y) {
        return x.beat == y.beat && x.length == y.length;
    };
    const auto differ = [](const auto& x, const auto& y, const auto& same) {
        return !std::equal(x.begin(), x.end(), y.begin(), y.end(), same);
    };
    return a.offset_seconds() != b.offset_seconds() || differ(a.bpm_changes(), b.bpm_changes(), same_bpm) ||
           differ(a.stops(), b.stops(), same_stop) || differ(a.delays(), b.delays(), same_stop) ||
           differ(a.warps(), b.warps(), same_segment) || differ(a.fakes(), b.fakes(), same_segment);
}

ChartDiff compare_charts(const std::vector<ChartNote>& a, const figures::ChartTiming* timing_a,
                         const std::vector<ChartNote>& b, const figures::ChartTiming* timing_b,
                         const figures::ChartLayout& layout_a, const figures::ChartLayout& layout_b) {
    ChartDiff diff;
    diff.figures_a = figures::chart_figures(a, timing_a, layout_a);
    diff.figures_b = figures::chart_figures(b, timing_b, layout_b);
    if (timing_a && timing_b) diff.timing_differs = timings_differ(*timing_a, *timing_b);
    NoteMerge(diff).merge(compared_notes(a), compared_notes(b));
    return diff;
}

}  // namespace qel::chartdiff

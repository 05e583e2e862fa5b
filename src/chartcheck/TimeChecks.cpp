// mine-near-step and before-music: the checks that need the seconds of each
// beat. Time never runs back as the beats go on (ChartTiming), so the steps
// nearest a mine in time are the nearest in beat, and the steps before the
// music are the first ones. Notes the timing does not judge (in a fake
// segment, passed over by a warp) are not hit: neither steps nor mines here.
#include "NoteChecks.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qel::chartcheck::detail {
namespace {

using chart::ChartNote;
using chart::Rational;

const Rational near_seconds(9, 100);  // a mine this close to a step, or closer, is too close

// "40 ms", rounded to the millisecond.
std::string milliseconds_text(const Rational& seconds) {
    const double milliseconds = mpq_class(seconds.numerator(), seconds.denominator()).get_d() * 1000;
    return std::to_string(std::llround(milliseconds)) + " ms";
}

Rational magnitude(const Rational& value) { return value.is_negative() ? -value : value; }

bool hit_step(const figures::ChartTiming& timing, const ChartNote& note) {
    return is_step(note.kind) && timing.judged(note.beat);
}

// The step nearest in time to `mine` among a column's steps (in beat order)
// when it lies within near_seconds, and how far it is.
struct NearStep {
    const ChartNote* step = nullptr;
    Rational seconds;  // from the mine to the step: negative when the step comes first
};

std::optional<NearStep> nearest_step(const figures::ChartTiming& timing, const ChartNote& mine,
                                     const std::vector<const ChartNote*>& steps) {
    const auto after = std::lower_bound(steps.begin(), steps.end(), mine.beat,
                                        [](const ChartNote* step, const Rational& beat) { return step->beat < beat; });
    const Rational mine_time = timing.exact_seconds_at(mine.beat);
    std::optional<NearStep> nearest;
    const auto consider = [&](const ChartNote* step) {
        Rational distance = timing.exact_seconds_at(step->beat) - mine_time;
        const Rational size = magnitude(distance);
        if (size > near_seconds || (nearest && size >= magnitude(nearest->seconds))) return;
        nearest = NearStep{step, std::move(distance)};
    };
    if (after != steps.begin()) consider(*(after - 1));
    if (after != steps.end()) consider(*after);
    return nearest;
}

}  // namespace

void check_mines_near_steps(const ChartToCheck& chart, const ChartPlaces& places, const std::vector<std::size_t>& order,
                            std::vector<Finding>& out) {
    if (!chart.timing) return;
    std::size_t start = 0;
    std::vector<const ChartNote*> steps, mines;
    while (start < order.size()) {
        const ChartNote& first = chart.notes[order[start]];
        std::size_t end = start;
        steps.clear();
        mines.clear();
        for (; end < order.size(); ++end) {
            const ChartNote& note = chart.notes[order[end]];
            if (note.player != first.player || note.column != first.column) break;
            if (hit_step(*chart.timing, note)) steps.push_back(&note);
            if (note.kind == chart::NoteKind::Mine && chart.timing->judged(note.beat)) mines.push_back(&note);
        }
        for (const ChartNote* mine : mines) {
            const std::optional<NearStep> near = nearest_step(*chart.timing, *mine, steps);
            if (!near) continue;
            const bool step_first = near->seconds.is_negative();
            out.push_back(places.at("mine-near-step", Level::Warning, mine->player, mine->beat,
                                    "a mine " + milliseconds_text(magnitude(near->seconds)) +
                                        (step_first ? " after " : " before ") + kind_with_article(near->step->kind) +
                                        " on " + column_text(*mine)));
        }
        start = end;
    }
}

void check_before_music(const ChartToCheck& chart, const ChartPlaces& places, std::vector<Finding>& out) {
    if (!chart.timing) return;
    const ChartNote* first = nullptr;
    for (const ChartNote& note : chart.notes) {
        if ((!first || note.beat < first->beat) && hit_step(*chart.timing, note)) first = &note;
    }
    if (!first) return;
    const Rational start = chart.timing->exact_seconds_at(first->beat);
    if (!start.is_negative()) return;  // the usual case: one time taken
    const std::size_t early =
        static_cast<std::size_t>(std::count_if(chart.notes.begin(), chart.notes.end(), [&](const ChartNote& note) {
            return hit_step(*chart.timing, note) && chart.timing->exact_seconds_at(note.beat).is_negative();
        }));
    out.push_back(places.at("before-music", Level::Warning, first->player, first->beat,
                            counted(early, "step comes", "steps come") + " before the music starts, the first (" +
                                kind_with_article(first->kind) + " on " + column_text(*first) + ") " +
                                milliseconds_text(-start) + " before it"));
}

}  // namespace qel::chartcheck::detail

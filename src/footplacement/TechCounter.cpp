/*
 * Turns a finished foot path into tech counts by comparing the state after each row with the state
 * after the row before it. Each comparison yields one byte of row_tech bits, which feeds both the
 * per-row record and the totals, while candles go straight into the counts. Repeats and switches
 * are classified by repeated_step and switched_column. The path needs a state for each row, since
 * both are read with the same index.
 */
#include "TechCounter.h"

#include "FootState.h"
#include "TransitionCost.h"

#include <cmath>

namespace qel::footplacement {

namespace {

// A hold whose head is in the previous row, now held by the other foot.
bool holdswitched(const StepRow& row, const FootState& before, const FootState& after) {
    for (int c = 0; c < 8; ++c) {
        if (!((row.fresh_holds >> c) & 1U)) continue;
        const int was = before.part_on(c), now = after.part_on(c);
        if (was >= 0 && now >= 0 && foot_of(was) != foot_of(now)) return true;
    }
    return false;
}

// Both parts must have stepped in this row, so a toe tapped while the heel keeps a hold is no
// bracket here.
bool any_bracket(const FootState& state) {
    for (int foot = 0; foot < 2; ++foot) {
        if (state.part_moved(heel_of(foot)) && state.part_moved(toe_of(foot))) return true;
    }
    return false;
}

void count_candles(const FootState& before, const FootState& after, const PadLayout& layout, TechCounts& counts) {
    for (int foot = 0; foot < 2; ++foot) {
        // A foot's first placement has no earlier position to measure a rise from.
        if (!after.foot_moved(foot) || !before.placed(foot)) continue;
        const double rise = after.position(foot, layout).y - before.position(foot, layout).y;
        if (std::abs(rise) > 1.3) ++counts.candles[static_cast<std::size_t>(foot)];
    }
}

void add_row(std::uint8_t tech, TechCounts& counts) {
    counts.crossovers += (tech & row_tech::crossover) != 0;
    counts.footswitches += (tech & row_tech::footswitch) != 0;
    counts.sideswitches += (tech & row_tech::sideswitch) != 0;
    counts.jacks += (tech & row_tech::jack) != 0;
    counts.brackets += (tech & row_tech::bracket) != 0;
    counts.doublesteps += (tech & row_tech::doublestep) != 0;
    counts.holdswitches += (tech & row_tech::holdswitch) != 0;
}

}  // namespace

TechReading count_tech(const std::vector<StepRow>& rows, const PlacementPath& path, const PadLayout& layout) {
    TechReading reading;
    TechCounts& counts = reading.counts;
    reading.row_tech.assign(rows.size(), 0);
    FootState before = start_state();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StepRow& row = rows[i];
        const FootState& after = path.states[i];
        if (i == 0) {
            // The first row only supplies the state that row 1 is compared with; its tech byte
            // stays 0.
            before = after;
            continue;
        }
        count_candles(before, after, layout, counts);
        const bool holdswitch = holdswitched(row, before, after);
        const bool bracket = any_bracket(after);
        bool jack = false, doublestep = false, unmarked = false;
        for (int foot = 0; foot < 2; ++foot) {
            const Repeat repeat = repeated_step(before, after, foot);
            jack = jack || (repeat == Repeat::Jack && !after.jump());
            // In a row with a holdswitch no doublestep is counted or flagged.
            if (repeat != Repeat::Doublestep || holdswitch) continue;
            doublestep = true;
            // The mine must be on a panel this foot was on: for a foot on column 1 the mask is 2,
            // so mines of 2 excuse it and mines of 4 do not.
            const bool mine_on_its_panel = row.mines & before.foot_columns(foot);
            unmarked = unmarked || !(row.hold_allows_doublestep || mine_on_its_panel);
        }
        std::uint8_t tech = 0;
        if (after.crossed(layout)) tech |= row_tech::crossover;
        if (bracket) tech |= row_tech::bracket;
        if (holdswitch) tech |= row_tech::holdswitch;
        // A bracketed jack counts as a bracket only, yet the local flag stays set for the mine
        // test below.
        if (jack && !bracket) tech |= row_tech::jack;
        if (doublestep) tech |= row_tech::doublestep;
        const int switched = holdswitch ? -1 : switched_column(before, after, row.stepped);
        if (switched >= 0) tech |= layout.is_side(switched) ? row_tech::sideswitch : row_tech::footswitch;
        add_row(tech, counts);
        reading.row_tech[i] = tech;
        if (unmarked) reading.unmarked_doublestep_rows.push_back(i);
        if (jack && row.mines) reading.missed_footswitch_rows.push_back(i);
        before = after;
    }
    return reading;
}

}  // namespace qel::footplacement

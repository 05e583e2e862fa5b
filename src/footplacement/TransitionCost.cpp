/*
 * Prices the move from one foot state to the next as a sum of independent terms, each worked out
 * by a helper from the same Transition. Several terms divide by the time since the previous row,
 * so dt must be above 0, and quick moves cost more. The facing term is looked up in tables filled
 * on first use, the others are computed on each call. repeated_step and switched_column also serve
 * the tech counts, so a change to either shifts those too.
 */
#include "TransitionCost.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qel::footplacement {

namespace {

// Held parts are left out: a heel stepping on column 0 and a toe on column 1 give 3, but only 2 if
// the heel is holding. A moved part must have a column of 0 or more, or the shift is undefined.
std::uint8_t stepped_columns(const FootState& state, int foot) {
    unsigned mask = 0;
    for (const int part : {heel_of(foot), toe_of(foot)}) {
        if (state.part_moved(part)) mask |= 1U << state.column[static_cast<std::size_t>(part)];
    }
    return static_cast<std::uint8_t>(mask);
}

// A foot with heel and toe on columns stepped in this row.
bool stepped_bracket(const FootState& state, int foot) {
    return state.part_moved(heel_of(foot)) && state.part_moved(toe_of(foot));
}

// A part standing on a panel whose mine came since the previous row.
double mine_cost(const Transition& s) {
    unsigned standing = 0;
    for (int foot = 0; foot < 2; ++foot) {
        if (!s.after.is_lifted(foot)) standing |= s.after.foot_columns(foot);
    }
    // Charged once per row, however many mines are stood on.
    return (standing & s.row.mines) ? weight::mine : 0;
}

// A held column taken over by the other foot: by how far the foot that held
// it now is from it.
double holdswitch_cost(const Transition& s, const PadLayout& layout) {
    if (!s.row.held) return 0;
    double cost = 0;
    for (int c = 0; c < layout.columns(); ++c) {
        if (!((s.row.held >> c) & 1U)) continue;
        const int was = s.before.part_on(c);
        const int now = s.after.part_on(c);
        if (was < 0 || now < 0 || foot_of(was) == foot_of(now)) continue;
        const int foot = foot_of(was);
        // When the foot that held the column is no longer placed there is no position to measure,
        // so a distance of 1 stands in and the cost is 55.
        const double away = s.after.placed(foot) ? distance(layout.position(c), s.after.position(foot, layout)) : 1.0;
        cost += weight::holdswitch * away;
    }
    return cost;
}

double bracket_cost(const Transition& s, const PadLayout& layout) {
    double cost = 0;
    bool bracket = false;
    for (int foot = 0; foot < 2; ++foot) {
        if (!s.after.bracketing(foot) || !s.after.foot_moved(foot)) continue;
        const bool heel_held = !s.after.part_moved(heel_of(foot));
        const bool toe_held = !s.after.part_moved(toe_of(foot));
        // One part holds while the other taps. If the foot also moved in the previous row the cost
        // grows with speed: at dt 0.2 it is 400 / 0.2 = 2000 instead of 400.
        if (heel_held != toe_held) {
            cost += weight::bracket_tap * (s.before.foot_moved(foot) ? 1 / s.dt : 1);
        }
        if (!stepped_bracket(s.after, foot)) continue;
        bracket = true;
        if (s.after.crossed(layout)) cost += weight::crossed_bracket;
    }
    // Starts above 0.15 s and stops growing at 0.65 s: dt 0.35 costs 300 * 0.2 = 60, and the most
    // is 150.
    if (bracket && !s.after.jump() && s.dt > 0.15) cost += weight::slow_bracket * std::min(0.5, s.dt - 0.15);
    return cost;
}

// From the left foot to the right foot; both must be placed.
PanelPosition stance(const FootState& state, const PadLayout& layout) {
    const PanelPosition left = state.position(0, layout), right = state.position(1, layout);
    return {right.x - left.x, right.y - left.y};
}

// Crossed over, or a lone foot on the other foot's side of the pad's centre.
bool starts_crossed(const FootState& state, const PadLayout& layout) {
    if (state.placed(0) && state.placed(1)) return state.crossed(layout);
    if (state.placed(0)) return state.position(0, layout).x > 0;
    return state.placed(1) && state.position(1, layout).x < 0;
}

// Facing away from the screen: the x part of the unit vector from the left
// foot to the right foot, below 0.
double turned_away_cost(const FootState& state, const PadLayout& layout) {
    const PanelPosition v = stance(state, layout);
    // Leaving here also keeps a zero-length stance out of the division and a negative base out of
    // pow.
    if (v.x >= 0) return 0;
    // The high power punishes mostly full turns: a stance of (-1, 0) costs 600, while (-1, 1)
    // costs about 49.
    return std::pow(-v.x / std::sqrt(v.x * v.x + v.y * v.y), 7.2) * 200 * weight::facing;
}

// turned_away_cost of every placement of both feet, by their parts' columns
// (-1 to 7 each): a row's states repeat the same few placements.
class FacingTable {
public:
    // The highest index is 6560, so the table has 9^4 = 6561 entries; those with a heel at -1 are
    // not filled below and stay 0.
    explicit FacingTable(const PadLayout& layout) : costs_(index({7, 7, 7, 7}) + 1, 0.0) {
        FootState state;
        for (int lh = 0; lh < layout.columns(); ++lh) {
            for (int lt = -1; lt < layout.columns(); ++lt) {
                for (int rh = 0; rh < layout.columns(); ++rh) {
                    for (int rt = -1; rt < layout.columns(); ++rt) {
                        state.column = {static_cast<std::int8_t>(lh), static_cast<std::int8_t>(lt),
                                        static_cast<std::int8_t>(rh), static_cast<std::int8_t>(rt)};
                        costs_[index(state.column)] = turned_away_cost(state, layout);
                    }
                }
            }
        }
    }

    double of(const FootState& state) const { return costs_[index(state.column)]; }

private:
    // Reads the four columns as base-9 digits after adding 1, so that -1 becomes 0: {0, -1, 3, -1}
    // gives digits 1, 0, 4, 0 and index 765. A column above 7 would collide with another
    // placement.
    static std::size_t index(const std::array<std::int8_t, part_count>& column) {
        std::size_t at = 0;
        for (const std::int8_t c : column) at = at * 9 + static_cast<std::size_t>(c + 1);
        return at;
    }

    std::vector<double> costs_;
};

// The table is picked by column count alone, so panel positions must match those of the standard
// pad with that count.
const FacingTable& facing_table(const PadLayout& layout) {
    static const FacingTable single(PadLayout::single()), doubles(PadLayout::double_pad());
    return layout.columns() == PadLayout::single().columns() ? single : doubles;
}

// Facing away, and a spin: turned at least 90 degrees both before and after,
// through the back (180 degrees), so that the foot in front changes.
double facing_cost(const Transition& s, const PadLayout& layout) {
    // Worked out before the check for both feet, because a lone first foot can start crossed too.
    const double start = s.first_row && starts_crossed(s.after, layout) ? weight::start_crossed : 0;
    if (!s.after.placed(0) || !s.after.placed(1)) return start;
    const double cost = start + facing_table(layout).of(s.after);
    if (!s.before.placed(0) || !s.before.placed(1)) return cost;
    const PanelPosition was = stance(s.before, layout), now = stance(s.after, layout);
    // A stance going from (0, 1) to (0, -1) is a spin; a y of exactly 0 on either side is not.
    const bool spin = was.x <= 0 && now.x <= 0 && ((was.y > 0 && now.y < 0) || (was.y < 0 && now.y > 0));
    return spin ? cost + weight::spin : cost;
}

double repeat_cost(const Transition& s, int foot) {
    const Repeat repeat = repeated_step(s.before, s.after, foot);
    if (repeat == Repeat::Doublestep) {
        const bool mine_on_its_panel = s.row.mines & s.before.foot_columns(foot);
        if (s.row.hold_allows_doublestep || mine_on_its_panel) return 0;
        // Ranges from 750 at 0.25 s or slower to 2500 at 0.075 s or faster; dt 0.1 gives 750 / 0.4
        // = 1875.
        return weight::doublestep / std::clamp(4 * s.dt, 0.3, 1.0);
    }
    if (repeat != Repeat::Jack) return 0;
    // Speed matters only below 0.125 s: dt 0.1 costs (10 - 8) * 40 = 80. The two additions below
    // apply at any speed.
    double cost = s.dt < 0.125 ? (1 / s.dt - 1 / 0.125) * weight::jack : 0;
    if (stepped_bracket(s.after, foot)) cost += weight::bracket_jack;
    if (s.row.mines) cost += weight::missed_footswitch;
    return cost;
}

double switch_cost(const Transition& s, const PadLayout& layout) {
    if (s.after.jump()) return 0;
    double cost = 0;
    bool switched = false;
    for (int part = 0; part < part_count; ++part) {
        if (!s.after.part_moved(part)) continue;
        const int c = s.after.column[static_cast<std::size_t>(part)];
        const int was = s.before.part_on(c);
        if (was < 0 || foot_of(was) == foot_of(part)) continue;
        switched = true;
        if (layout.is_side(c)) cost += weight::sideswitch;
    }
    // Charged once per row, unlike the sideswitch above, and waived by any mine in the row. At dt
    // 0.3 it is 0.1 / 0.3 * 325, about 108; from 0.4 s on it is 0.
    if (switched && s.dt >= 0.2 && s.dt < 0.4 && !s.row.mines) cost += (s.dt - 0.2) / s.dt * weight::footswitch;
    return cost;
}

double distance_cost(const Transition& s, const PadLayout& layout) {
    double travelled = 0;
    for (int foot = 0; foot < 2; ++foot) {
        if (!s.after.part_moved(heel_of(foot)) || !s.before.placed(foot)) continue;
        const bool stays_in_bracket =
            s.after.bracketing(foot) && (s.after.foot_columns(foot) & s.before.foot_columns(foot));
        // A foot that brackets and keeps at least one of its earlier columns travels nothing.
        if (stays_in_bracket) continue;
        travelled += distance(s.before.position(foot, layout), s.after.position(foot, layout));
    }
    const bool after_jump = !s.first_row && s.before.jump() && !s.after.jump() && s.dt < 0.25;
    // Below 1 s the power makes the divisor smaller, so leaving a jump costs more: one unit at dt
    // 0.16 costs 6 / 0.064 = 93.75 instead of 37.5.
    return weight::distance * travelled / (after_jump ? std::pow(s.dt, 1.5) : s.dt);
}

}  // namespace

Repeat repeated_step(const FootState& before, const FootState& after, int foot) {
    if (!before.foot_moved(foot) || !after.foot_moved(foot) || before.jump()) return Repeat::None;
    // Must come before the test for a jump, which would otherwise hide jacks made as part of one.
    if (stepped_columns(after, foot) & before.foot_columns(foot)) return Repeat::Jack;  // a jump too
    return after.jump() ? Repeat::None : Repeat::Doublestep;
}

int switched_column(const FootState& before, const FootState& after, std::uint8_t stepped) {
    if (after.jump()) return -1;
    for (int c = 0; c < 8; ++c) {
        if (!((stepped >> c) & 1U)) continue;
        const int was = before.part_on(c);
        const int now = after.part_on(c);
        if (was >= 0 && now >= 0 && foot_of(was) != foot_of(now)) return c;
    }
    return -1;
}

double transition_cost(const Transition& s, const PadLayout& layout) {
    // The order of addition affects rounding, and the path search breaks ties on exact doubles, so
    // reordering these terms can change which placement wins.
    double cost = s.candidate.fixed_cost + mine_cost(s) + holdswitch_cost(s, layout) + bracket_cost(s, layout) +
                  facing_cost(s, layout) + switch_cost(s, layout) + distance_cost(s, layout);
    for (int foot = 0; foot < 2; ++foot) cost += repeat_cost(s, foot);
    return cost;
}

}  // namespace qel::footplacement

/*
 * Enumerates the ways four foot parts can stand on a row's stepped and held columns, and carries a
 * foot state across a row. A strict pass wants a part on every column and brackets within reach;
 * when that yields nothing, a relaxed pass allows the breaches at a price. The resulting list is
 * kept per pair of column masks, so rows with the same pair share it. step_into then combines one
 * candidate with the state before the row.
 */
#include "CandidatePlacements.h"

#include <bit>

namespace qel::footplacement {

namespace {

// The parts a column tries, in order.
constexpr std::array<int, part_count> part_order = {left_heel, right_heel, left_toe, right_toe};

struct Enumeration {
    const PadLayout& layout;
    std::vector<int> columns;
    std::uint8_t stepped;
    bool relaxed;
    std::size_t needed;  // parts to place
    CandidateList& out;

    // Backtracks over the columns in ascending order: each free part is tried on columns[index]
    // and its slot reset to -1 before the next, so siblings start alike. For columns 0 and 3 of
    // the single pad two candidates survive, the heels either way round; one foot on both fails
    // with squared distance 4.
    void from(std::size_t index, Candidate& candidate, std::size_t placed) {
        if (index == columns.size()) {
            if (placed == needed) finish(candidate);
            return;
        }
        const int column = columns[index];
        for (const int part : part_order) {
            auto& slot = candidate.column[static_cast<std::size_t>(part)];
            if (slot >= 0) continue;
            slot = static_cast<std::int8_t>(column);
            from(index + 1, candidate, placed + 1);
            slot = -1;
        }
        // A column may stay bare only while more columns than unplaced parts remain: with five
        // columns and four parts, one skip leaves 4 > 4, which bars a second.
        if (relaxed && columns.size() - index > needed - placed) from(index + 1, candidate, placed);
    }

    // Works on a copy, so the costs and masks set here do not leak into sibling placements.
    void finish(Candidate candidate) {
        candidate.fixed_cost = impossible_cost * static_cast<double>(columns.size() - needed);
        for (int foot = 0; foot < 2; ++foot) {
            const int heel = candidate.column[static_cast<std::size_t>(heel_of(foot))];
            const int toe = candidate.column[static_cast<std::size_t>(toe_of(foot))];
            if (toe < 0) continue;
            // A toe without its heel is dropped even in the relaxed pass.
            if (heel < 0) return;
            if (!layout.within_bracket_reach(heel, toe)) {
                if (!relaxed) return;
                candidate.fixed_cost += impossible_cost;
            }
            if (layout.position(toe).y < layout.position(heel).y) candidate.fixed_cost += twisted_foot_cost;
        }
        for (int part = 0; part < part_count; ++part) {
            const int c = candidate.column[static_cast<std::size_t>(part)];
            if (c < 0) continue;
            candidate.occupied |= static_cast<std::uint8_t>(1U << c);
            if ((stepped >> c) & 1U) candidate.moved |= static_cast<std::uint8_t>(1U << part);
        }
        out.candidates.push_back(candidate);
    }
};

}  // namespace

const CandidateList& CandidatePlacements::of(std::uint8_t stepped, std::uint8_t held) {
    const unsigned key = (unsigned{held} << 8) | stepped;
    const auto found = lists_.find(key);
    if (found != lists_.end()) return found->second;
    CandidateList list = make(stepped, held, false);
    if (list.candidates.empty()) list = make(stepped, held, true);
    // References into an unordered_map survive rehashing, so the pointers that PlacementSearch
    // keeps to earlier lists stay valid as new ones are added.
    return lists_.emplace(key, std::move(list)).first->second;
}

CandidateList CandidatePlacements::make(std::uint8_t stepped, std::uint8_t held, bool relaxed) const {
    CandidateList list;
    list.within_model = !relaxed;
    const unsigned all = unsigned{stepped} | held;
    Enumeration enumeration{layout_, {}, stepped, relaxed, 0, list};
    for (int c = 0; c < layout_.columns(); ++c) {
        if ((all >> c) & 1U) enumeration.columns.push_back(c);
    }
    const auto columns = static_cast<std::size_t>(std::popcount(all));
    // In the strict pass five or more columns ask for more parts than exist, so the list stays
    // empty and `of` turns to the relaxed one.
    enumeration.needed = relaxed ? std::min<std::size_t>(columns, part_count) : columns;
    Candidate candidate;
    enumeration.from(0, candidate, 0);
    return list;
}

FootState step_into(const FootState& before, const Candidate& candidate) {
    FootState after;
    after.moved = candidate.moved;
    for (int foot = 0; foot < 2; ++foot) {
        const auto heel = static_cast<std::size_t>(heel_of(foot));
        const auto toe = static_cast<std::size_t>(toe_of(foot));
        if (candidate.column[heel] >= 0) {
            after.column[heel] = candidate.column[heel];
            after.column[toe] = candidate.column[toe];
            continue;
        }
        const auto taken = [&](std::int8_t c) { return c >= 0 && ((candidate.occupied >> c) & 1U); };
        std::int8_t h = before.column[heel];
        std::int8_t t = before.column[toe];
        bool lifted = before.is_lifted(foot);
        // Only a foot that is still down can lose a panel; a lifted one keeps its old columns
        // until a candidate places it again. With heel on 0 and toe on 1, a row taking 1 leaves
        // the heel standing, while a row taking 0 lifts the whole foot.
        if (!lifted && taken(h)) {
            lifted = true;
        } else if (!lifted && taken(t)) {
            t = -1;
        }
        after.column[heel] = h;
        after.column[toe] = t;
        if (lifted) after.lifted |= static_cast<std::uint8_t>(1U << foot);
    }
    return after;
}

}  // namespace qel::footplacement

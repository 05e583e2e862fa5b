#pragma once

#include "FootState.h"
#include "PadLayout.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qel::footplacement {

// What one part placed where the model has no place for it costs: more than
// any path of possible rows, yet finite, so that such a row is still placed.
inline constexpr double impossible_cost = 1e9;
// A toe panel behind its heel panel.
inline constexpr double twisted_foot_cost = 100000;

// One way of putting foot parts on the stepped and held columns of a row.
struct Candidate {
    std::array<std::int8_t, part_count> column{-1, -1, -1, -1};
    std::uint8_t moved = 0;  // parts on stepped columns
    std::uint8_t occupied = 0;  // columns with a part
    double fixed_cost = 0;  // twisted feet and impossible parts: the same after any state
};

struct CandidateList {
    std::vector<Candidate> candidates;
    bool within_model = true;  // false: every candidate has an impossible part
};

// The candidates of each kind of row (its stepped and held columns), made
// once and kept: a chart has few kinds of rows.
class CandidatePlacements {
public:
    explicit CandidatePlacements(const PadLayout& layout) : layout_(layout) {}

    // In the fixed order FootPlacement.h documents. Every part is used at
    // most once, a toe only beside its heel within bracket reach. When no
    // such candidate exists, brackets beyond reach and (for rows of more
    // columns than parts) columns without a part are allowed at
    // impossible_cost each.
    const CandidateList& of(std::uint8_t stepped, std::uint8_t held);

private:
    CandidateList make(std::uint8_t stepped, std::uint8_t held, bool relaxed) const;

    const PadLayout& layout_;
    std::unordered_map<unsigned, CandidateList> lists_;
};

// The state after a row placed as `candidate` from `before`: a foot with a
// part in the row stands where the candidate puts it; the other foot stays,
// lifted when the row took its heel's panel, off its toe's panel when the row
// took that.
FootState step_into(const FootState& before, const Candidate& candidate);

}  // namespace qel::footplacement

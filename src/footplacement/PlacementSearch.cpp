#include "PlacementSearch.h"

#include "TransitionCost.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace qel::footplacement {

namespace {

// A state of the row being placed and the cheapest cost to it.
struct Node {
    std::uint64_t key = 0;
    FootState state;
    double cost = 0;
};

// How a state of a row was reached: the previous row's state and the
// candidate, in 32 bits. A row has at most 1,680 candidates (four parts on
// four of eight columns), and its states are its candidates times the places
// the foot not in the row can be (fewer than 150).
struct BackPointer {
    std::uint32_t previous : 20;
    std::uint32_t candidate : 12;
};

// For the ambiguous rows: costs this close are as cheap (the same terms
// summed in another order).
bool cheaper(double cost, double than) { return cost < than - 1e-9 * std::max(1.0, std::abs(than)); }

double row_dt(const std::vector<StepRow>& rows, std::size_t row) {
    return row == 0 ? first_row_seconds : rows[row].seconds - rows[row - 1].seconds;
}

class Search {
public:
    Search(const std::vector<StepRow>& rows, const PadLayout& layout)
        : rows_(rows), layout_(layout), candidates_(layout) {}

    PlacementPath run() {
        PlacementPath path;
        std::vector<Node> previous{{0, start_state(), 0}};
        std::vector<Node> current;
        offsets_.reserve(rows_.size() + 1);
        lists_.reserve(rows_.size());
        // Rows have about 10 to 15 states; reserving more than is used costs
        // address space only, while growing copies every back-pointer.
        back_.reserve(rows_.size() * 24);
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            const CandidateList& list = candidates_.of(rows_[row].stepped, rows_[row].held);
            if (!list.within_model) path.impossible_rows.push_back(row);
            lists_.push_back(&list);
            offsets_.push_back(back_.size());
            advance(row, list, previous, current);
            std::swap(previous, current);
        }
        offsets_.push_back(back_.size());
        trace(path, previous);
        return path;
    }

private:
    void advance(std::size_t row, const CandidateList& list, const std::vector<Node>& previous,
                 std::vector<Node>& current) {
        current.clear();
        const std::size_t first = back_.size();
        const double dt = row_dt(rows_, row);
        for (std::uint32_t p = 0; p < previous.size(); ++p) {
            const Node& from = previous[p];
            for (std::uint32_t c = 0; c < list.candidates.size(); ++c) {
                const Candidate& candidate = list.candidates[c];
                const FootState state = step_into(from.state, candidate);
                const double cost =
                    from.cost + transition_cost({from.state, state, candidate, rows_[row], dt, row == 0}, layout_);
                const std::uint64_t key = state.key();
                std::size_t at = 0;
                while (at < current.size() && current[at].key != key) ++at;
                if (at == current.size()) {
                    current.push_back({key, state, cost});
                    back_.push_back({p, c});
                } else if (cost < current[at].cost) {
                    current[at].cost = cost;
                    back_[first + at] = {p, c};
                }
            }
        }
    }

    // The path back from the first cheapest last state, then forward again
    // from the start to recover each state.
    void trace(PlacementPath& path, const std::vector<Node>& last) {
        if (rows_.empty()) return;
        std::size_t at = 0;
        for (std::size_t i = 1; i < last.size(); ++i) {
            if (last[i].cost < last[at].cost) at = i;
        }
        std::vector<std::uint32_t> chosen(rows_.size());
        for (std::size_t row = rows_.size(); row-- > 0;) {
            const BackPointer& back = back_[offsets_[row] + at];
            chosen[row] = back.candidate;
            at = back.previous;
        }
        path.states.reserve(rows_.size());
        FootState state = start_state();
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            const Candidate& candidate = lists_[row]->candidates[chosen[row]];
            const FootState next = step_into(state, candidate);
            if (is_ambiguous(row, state, candidate, next)) path.ambiguous_rows.push_back(row);
            path.states.push_back(next);
            state = next;
        }
    }

    // A single step right after a jump (or as the first row) that a
    // candidate of the other foot steps as cheaply.
    bool is_ambiguous(std::size_t row, const FootState& before, const Candidate& chosen, const FootState& after) const {
        if (std::popcount(rows_[row].stepped) != 1 || (row > 0 && !before.jump())) return false;
        const double dt = row_dt(rows_, row);
        const double cost = transition_cost({before, after, chosen, rows_[row], dt, row == 0}, layout_);
        const int foot = after.foot_moved(0) ? 0 : 1;
        for (const Candidate& other : lists_[row]->candidates) {
            const FootState state = step_into(before, other);
            if (state.foot_moved(foot)) continue;
            const double other_cost = transition_cost({before, state, other, rows_[row], dt, row == 0}, layout_);
            if (!cheaper(cost, other_cost)) return true;
        }
        return false;
    }

    const std::vector<StepRow>& rows_;
    const PadLayout& layout_;
    CandidatePlacements candidates_;
    std::vector<BackPointer> back_;  // every row's states, row after row
    std::vector<std::size_t> offsets_;  // where each row's begin in back_
    std::vector<const CandidateList*> lists_;  // each row's candidates
};

}  // namespace

FootState start_state() { return FootState{}; }

PlacementPath search_placement(const std::vector<StepRow>& rows, const PadLayout& layout) {
    return Search(rows, layout).run();
}

}  // namespace qel::footplacement

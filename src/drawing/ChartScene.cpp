/*
 * Turns a chart's notes into one list sorted by beat, player and column, where a hold or roll is a
 * single entry carrying its tail's beat. The constructor filters and sorts the notes, joins
 * separate tails to their heads in one pass over that order, then derives the long bodies, the
 * last beat and the number of measures. Looking up a range of beats is a binary search that relies
 * on the same order.
 */
#include "drawing/ChartScene.h"

#include "BeatNumber.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace qel::drawing {

namespace {

using chart::NoteKind;

bool is_head(NoteKind kind) { return kind == NoteKind::HoldHead || kind == NoteKind::RollHead; }

bool is_drawn(NoteKind kind) { return kind != NoteKind::Keysound && kind != NoteKind::Attack; }

// A note on its way into the scene: `joined` is false for a head still
// waiting for its Tail note.
struct Item {
    SceneNote note;
    bool joined = true;
};

std::vector<Item> drawn_items(const std::vector<chart::ChartNote>& notes, int columns, std::size_t& outside) {
    std::vector<Item> items;
    items.reserve(notes.size());
    for (const chart::ChartNote& note : notes) {
        // Tested before the column, so keysounds and attacks never count as outside.
        if (!is_drawn(note.kind)) continue;
        if (note.column < 0 || note.column >= columns) {
            ++outside;
            continue;
        }
        Item item;
        item.note.beat = beat_number(note.beat);
        item.note.tail = note.tail_beat ? beat_number(*note.tail_beat) : item.note.beat;
        item.note.kind = note.kind;
        item.note.rhythm = rhythm_of_beat(note.beat);
        // Any player but 0 becomes 1, which keeps the constructor's lane index within its two
        // rows.
        item.note.player = note.player == 0 ? 0 : 1;
        item.note.column = note.column;
        item.joined = !is_head(note.kind) || note.tail_beat.has_value();
        items.push_back(item);
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.note.beat != b.note.beat) return a.note.beat < b.note.beat;
        if (a.note.player != b.note.player) return a.note.player < b.note.player;
        return a.note.column < b.note.column;
    });
    return items;
}

}  // namespace

ChartScene::ChartScene(const std::vector<chart::ChartNote>& notes, int columns, int second_pad_column)
    : ChartScene(notes, PadLayout(columns, second_pad_column)) {}

ChartScene::ChartScene(const std::vector<chart::ChartNote>& notes, PadLayout layout) : pad_layout_(std::move(layout)) {
    // The columns come from the member because `layout` has already been moved from.
    const std::vector<Item> items = drawn_items(notes, pad_layout_.columns(), outside_columns_);
    // Each (player, column) lane's head that waits for its Tail note.
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    // Sized by the columns the notes use, not the chart's: chart data may
    // claim any number of columns.
    std::size_t lanes = 0;
    for (const Item& item : items) lanes = std::max(lanes, static_cast<std::size_t>(item.note.column) + 1);
    // With 7 as the highest column there are 8 lanes and 16 slots, and column 2 of player 1 is
    // slot 1 * 8 + 2 = 10.
    std::vector<std::size_t> waiting(2 * lanes, none);
    notes_.reserve(items.size());
    for (const Item& item : items) {
        std::size_t& lane = waiting[item.note.player * lanes + item.note.column];
        if (item.note.kind == NoteKind::Tail) {
            // A tail without a waiting head is dropped, as is the tail note of a head that already
            // carried its tail's beat.
            if (lane != none) notes_[lane].tail = item.note.beat;
            lane = none;
            continue;
        }
        if (!item.joined) lane = notes_.size();
        notes_.push_back(item.note);
    }

    for (std::uint32_t i = 0; i < notes_.size(); ++i) {
        const SceneNote& note = notes_[i];
        last_beat_ = std::max({last_beat_, note.beat, note.tail});
        if (!note.has_body()) continue;
        bodies_.push_back(i);
        // The running maximum of the tails so far: tails 8, 5, 12 give 8, 8, 12. It never
        // decreases, though the tails themselves may.
        bodies_max_tail_.push_back(bodies_max_tail_.empty() ? note.tail : std::max(note.tail, bodies_max_tail_.back()));
    }
    if (!notes_.empty()) {
        // Far beyond any drawable chart, but kept finite and in range.
        constexpr double most_measures = 1e15;
        // A note on beat 16 opens measure 4, so the chart has 5 measures. The limit comes before
        // the cast, which is undefined for a double out of range.
        measures_ = static_cast<std::int64_t>(std::min(std::floor(last_beat_ / 4), most_measures)) + 1;
    }
}

std::span<const SceneNote> ChartScene::notes_between(double from, double to) const {
    const auto by_beat = [](const SceneNote& note, double beat) { return note.beat < beat; };
    const auto first = std::lower_bound(notes_.begin(), notes_.end(), from, by_beat);
    // The range is half-open: a note on `to` is left out. Searching from `first` makes the result
    // empty when `to` is before `from`.
    const auto last = std::lower_bound(first, notes_.end(), to, by_beat);
    return {first, last};
}

int second_pad_column(std::string_view steps_type, int columns) {
    std::string name(steps_type);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool two_pads = name.find("double") != std::string::npos || name.find("couple") != std::string::npos ||
                          name.find("routine") != std::string::npos;
    // 8 columns on two pads give 4. One pad or an odd number of columns gives 0, meaning no second
    // pad.
    return two_pads && columns >= 2 && columns % 2 == 0 ? columns / 2 : 0;
}

}  // namespace qel::drawing

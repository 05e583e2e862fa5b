/*
 * Builds the text of a made-up edit list reply for benchmarks. One pseudo-random sequence is
 * passed by reference through the song records first and then the edit records, and every draw
 * moves it on. Adding or reordering a draw, or asking for another number of songs, therefore
 * changes the values that follow.
 */
#include "GeneratedEditList.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace qel::bench {

namespace {

using nlohmann::ordered_json;

// A small deterministic generator, so every run lists the same edits.
class Sequence {
public:
    std::uint32_t next() {
        // Unsigned arithmetic wraps modulo 2^32, which the recurrence relies on. The low bits of
        // such a sequence repeat after few steps, so the shift drops eight of them and leaves a
        // value below 2^24.
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // The bound must not be zero, so a reply with edits needs at least one song.
    std::uint32_t below(std::uint32_t bound) { return next() % bound; }

private:
    std::uint32_t state_ = 20240611u;
};

const char* const words[] = {"Ocean", "Neon",  "Paper", "Moon",  "Drive",   "Iron",  "Sky",   "Tidal",
                             "Lines", "Night", "Waves", "Jumps", "Lantern", "Dunes", "Heavy", "Caf\u00e9"};

std::string phrase(Sequence& sequence, int words_in_it) {
    std::string text;
    for (int word = 0; word < words_in_it; ++word) {
        if (word > 0) text += ' ';
        text += words[sequence.below(std::size(words))];
    }
    return text;
}

ordered_json song_record(Sequence& sequence, std::size_t id) {
    return {{"id", 100 + id},
            {"title", phrase(sequence, 2)},
            {"subtitle", sequence.below(3) == 0 ? phrase(sequence, 2) : std::string()},
            {"artist", phrase(sequence, 3)},
            {"genre", "Generated"}};
}

ordered_json edit_record(Sequence& sequence, std::size_t index, std::size_t songs) {
    const std::uint64_t song_id = 100 + sequence.below(static_cast<std::uint32_t>(songs));
    ordered_json tags = ordered_json::array();
    // The count is drawn once, in the initializer: zero to three tags, possibly repeated.
    for (std::uint32_t tag = sequence.below(4); tag > 0; --tag) tags.push_back(phrase(sequence, 1));
    // Members keep their insertion order, so the 0 holds the place of song_id and the assignment
    // below replaces only its value.
    ordered_json record = {{"id", 100000 + index},
                           {"edit_display_id", 500000 + index},
                           {"song_id", 0},
                           {"edit_style", sequence.below(2) == 0 ? "single" : "DOUBLE"},
                           {"edit_filename", phrase(sequence, 2) + " " + std::to_string(index)},
                           {"meter", 1 + sequence.below(20)},
                           {"edit_tags", tags},
                           {"edit_publicity", sequence.below(2) == 0 ? "published" : "private"}};
    // Song ids come as numbers and as texts.
    if (index % 2 == 0)
        record["song_id"] = song_id;
    else
        record["song_id"] = std::to_string(song_id);
    return record;
}

}  // namespace

std::string generated_edit_list_reply(std::size_t edits, std::size_t songs) {
    Sequence sequence;
    ordered_json song_records = ordered_json::object();
    // Keys are ids as text: the first song is under "100", which an edit names as 100 or "100".
    for (std::size_t id = 0; id < songs; ++id) song_records[std::to_string(100 + id)] = song_record(sequence, id);
    ordered_json edit_records = ordered_json::array();
    for (std::size_t index = 0; index < edits; ++index) edit_records.push_back(edit_record(sequence, index, songs));
    return ordered_json{{"success", true}, {"songs", song_records}, {"charts", edit_records}}.dump();
}

}  // namespace qel::bench

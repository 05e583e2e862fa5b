/*
 * Builds the data a demo service starts with: accounts, hand-made songs and edits, generated ones
 * in any number, and a chart for an edit. Nothing here reads a clock or outside randomness, so
 * equal arguments give equal data. Songs form an object keyed by the text of their id, and edits
 * name their song by number, so a song must be there for each edit. A chart is derived from its
 * edit's id, style and meter alone, which lets it be made after the edits are listed.
 */
#include "DemoSeed.h"

#include "demo/DemoService.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace qel::demo {
namespace {

// The prefix goes before the music path only: id 12 with "/" has music "/media/12/music.mp3" and
// cover "media/12/cover.png".
ordered_json song(std::int64_t id, const std::string& title, const char* subtitle, const std::string& artist,
                  const char* genre, const char* bpms, const char* stops, int offset_ms,
                  const std::string& music_prefix = "") {
    const std::string folder = "media/" + std::to_string(id) + "/";
    return {{"id", id},
            {"title", title},
            {"subtitle", subtitle},
            {"artist", artist},
            {"genre", genre},
            {"timing_bpms", bpms},
            {"timing_stops", stops},
            {"timing_offset_ms", offset_ms},
            {"music", music_prefix + folder + "music.mp3"},
            {"cover", folder + "cover.png"}};
}

ordered_json edit(std::int64_t id, std::int64_t display_id, std::int64_t gamer, std::int64_t song_id, const char* style,
                  const std::string& name, int meter, std::vector<std::string> tags, const char* publicity) {
    return {{"id", id},
            {"edit_display_id", display_id},
            {"gamer_id", gamer},
            {"song_id", song_id},
            {"edit_style", style},
            {"edit_filename", name},
            {"meter", meter},
            {"edit_tags", tags},
            {"edit_publicity", publicity}};
}

// A small fixed generator, so the seeded steps are the same on every start.
class StepDice {
public:
    // The added 1 keeps a seed of 0 from starting at state 0. Unsigned arithmetic wraps, here and
    // in roll(), so overflow is well defined.
    explicit StepDice(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    unsigned roll(unsigned sides) {
        state_ = state_ * 1664525u + 1013904223u;
        // Takes the upper half of the state, because the lowest bit of such a generator merely
        // alternates. The result lies in 0 to sides - 1, and sides must not be 0.
        return (state_ >> 16) % sides;
    }

private:
    std::uint32_t state_;
};

// Gives a distance in sixteenths as a fraction of beats in lowest terms: 6 becomes [3, 2], 16
// becomes [4, 1] and 1 becomes [1, 4].
ordered_json beat_json(long sixteenths) {
    const long divisor = std::gcd(std::labs(sixteenths), 4L);  // 4 when the distance is 0: [0, 1]
    return ordered_json::array({sixteenths / divisor, 4 / divisor});
}

}  // namespace

std::vector<DemoAccount> seed_accounts() {
    return {{DemoService::demo_account, DemoService::demo_email, DemoService::demo_password, DemoService::demo_username,
             DemoService::demo_gamer_id},
            {DemoService::rival_account, "rival@example.com", DemoService::rival_password, DemoService::rival_username,
             DemoService::rival_gamer_id}};
}

ordered_json seed_songs() {
    ordered_json songs = ordered_json::object();
    for (auto record :
         {song(3, "Ocean", "Remix", "Tidal Lines", "Electronic", "0.000=140.000", "", -120),
          song(7, "Night Drive", "", "Neon Avenue", "Synthwave", "0.000=128.000,64.000=132.000", "32.000=0.500", 250),
          // A music path with a leading slash: downloaded from root + "//media/12/...".
          song(12, "Paper Moon", "(Extended Mix)", "Kaori & The Lanterns", "J-Pop", "0.000=172.000", "", 0, "/"),
          song(15, "Caf\u00e9 Lumi\u00e8re", "", "\u00c9lodie Marchand", "Chanson", "0.000=96.000", "", 1000),
          song(21, "Iron Sky", "", "Skyline Drive", "Rock", "0.000=180.000", "", -9)})
        songs[std::to_string(record["id"].get<int>())] = record;
    return songs;
}

// The styles differ in case on purpose of variety only within "single" and "double";
// seed_chart_data() lowers them before comparing.
std::vector<ordered_json> seed_edits() {
    const auto demo = DemoService::demo_gamer_id;
    const auto rival = DemoService::rival_gamer_id;
    return {edit(101, 5001, demo, 3, "single", "Ocean Waves", 9, {"stamina", "fun"}, "published"),
            edit(102, 5002, demo, 3, "DOUBLE", "Ocean Doubles", 11, {}, "private"),
            edit(103, 5003, demo, 7, "Single", "Midnight Run", 7, {"tech"}, "Published"),
            edit(104, 5004, demo, 12, "sInGlE", "Paper Jumps", 5, {"jumps", "crossovers", "beginner"}, "published"),
            edit(105, 5005, demo, 15, "double", "Lumiere Steps", 3, {}, "unlisted"),
            edit(201, 6001, rival, 21, "single", "Iron Heavy", 12, {"stamina"}, "published"),
            edit(202, 6002, rival, 7, "single", "Rival Drive", 10, {}, "published")};
}

// Appends to both containers and keeps what they hold. Five edits in a row share a song and 25
// share an artist: i = 27 gives edit 300028, "Edit 3" of "Generated Song 6" by "Demo Artist 2", a
// published double of meter 13 with a tag.
void seed_generated(std::size_t edit_count, ordered_json& songs, std::vector<ordered_json>& edits) {
    constexpr std::int64_t first_edit_id = 300001;
    constexpr std::int64_t first_display_id = 700001;
    const char* const styles[] = {"single", "double"};
    const char* const publicity[] = {"published", "private", "unlisted"};
    for (std::size_t i = 0; i < edit_count; ++i) {
        const auto n = static_cast<std::int64_t>(i);
        const std::int64_t song_id = first_generated_song_id + n / 5;
        const std::string key = std::to_string(song_id);
        // True for the first of a song's five edits only, so the other four reuse the record. With
        // 13 edits there are three songs, the last with three edits.
        if (!songs.contains(key))
            songs[key] = song(song_id, "Generated Song " + std::to_string(n / 5 + 1), "",
                              "Demo Artist " + std::to_string(n / 25 + 1), "Electronic", "0.000=150.000", "", 0);
        edits.push_back(edit(first_edit_id + n, first_display_id + n, DemoService::demo_gamer_id, song_id,
                             styles[i % 2], "Edit " + std::to_string(n % 5 + 1), static_cast<int>(1 + i % 15),
                             i % 3 == 0 ? std::vector<std::string>{"generated"} : std::vector<std::string>{},
                             publicity[i % 3]));
    }
}

ordered_json seed_chart_data(const ordered_json& edit) {
    std::string style = edit["edit_style"].get<std::string>();
    // The parameter is unsigned char because tolower() is undefined for negative values other than
    // EOF.
    std::transform(style.begin(), style.end(), style.begin(), [](unsigned char c) { return std::tolower(c); });
    const int tracks = style == "double" ? 8 : 4;
    const int meter = edit["meter"].get<int>();
    const long step = meter >= 9 ? 1 : meter >= 5 ? 2 : 4;  // in sixteenths: 16ths, 8ths or quarters
    StepDice dice(static_cast<std::uint32_t>(edit["id"].get<int>()));
    // The last sixteenth at which each track is still held; -1 lies before any note. The end
    // counts as held: a hold from 16 with length 4 blocks its track up to and including 20.
    std::vector<long> hold_end(tracks, -1);
    // The first element is a version record; the notes follow it.
    ordered_json notes = ordered_json::array({{{"version", 1}}});
    long previous = 0;
    // Notes store their distance from the note before, not their position, so they must be added
    // in time order. A first note at 16 gets [4, 1]; a second one at the same time gets [0, 1].
    auto add = [&](long at, int track, ordered_json extra) {
        ordered_json note{{"beat", beat_json(at - previous)}, {"track", track}};
        note.update(extra);
        notes.push_back(note);
        previous = at;
    };
    for (long at = 16; at < 16 * 17; at += step) {  // sixteenths from beat 4 to beat 68: sixteen measures
        const int track = static_cast<int>(dice.roll(tracks));
        // The second roll is made only if the track is free, and leaves one step in four empty.
        // Adding, dropping or reordering a roll changes the rest of the chart.
        if (hold_end[track] >= at || dice.roll(4) == 0) continue;
        // Of 16 values, 0 is a mine, 1 and 2 are holds, 3 may become a jump and the others are
        // single notes.
        const unsigned kind = dice.roll(16);
        if (kind == 0) {
            add(at, track, {{"mine", true}});
        } else if (kind <= 2) {
            // Either 4 or 8 sixteenths, so a hold lasts one or two beats.
            const long length = 4 * (1 + static_cast<long>(dice.roll(2)));
            hold_end[track] = at + length;
            add(at, track, {{"len", beat_json(length)}});
        } else {
            add(at, track, ordered_json::object());
            // The offset runs from 1 to tracks - 1, so the partner is another track: with 4
            // tracks, track 3 and a roll of 0 give track 0. The roll is made even when no jump
            // follows.
            const int partner = (track + 1 + static_cast<int>(dice.roll(tracks - 1))) % tracks;
            // A partner still held gets no note, and the jump stays a single note.
            if (kind == 3 && hold_end[partner] < at) add(at, partner, ordered_json::object());  // a jump
        }
    }
    return {{"noteData", notes}, {"tracks", tracks}};
}

}  // namespace qel::demo

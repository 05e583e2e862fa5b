/*
 * Keeps the demo service's accounts, songs, edits, chart data and sign-in tokens in memory and
 * looks them up by scan or by key. The constructor seeds everything; after it, accounts and songs
 * no longer change, so they are read without the mutex, while edits, chart data and tokens are
 * read and changed under it. Lookups hand back copies, so a caller's result is unaffected by a
 * later rename or chart upload. Songs are keyed by the decimal text of their id, edits refer to
 * them by number, and chart data is keyed by edit id.
 */
#include "DemoData.h"

#include "demo/DemoService.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace qel::demo {
namespace {

// Writes 24 random bytes as 48 hex digits, high half first: the byte 0x3F becomes "3f". A failing
// random source throws, so no token is made from unfilled bytes.
std::string random_token() {
    unsigned char bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("demo service: no random bytes for a token");
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 0x0F];
    }
    return token;
}

std::int64_t owner_of(const ordered_json& edit) { return edit["gamer_id"].get<std::int64_t>(); }

}  // namespace

DemoData::DemoData(std::size_t generated_edits)
    : accounts_(seed_accounts()), songs_(seed_songs()), edits_(seed_edits()) {
    if (generated_edits > 0) {
        // Only the demo account's hand-made edits go; the rival's stay beside the generated ones.
        std::erase_if(edits_, [](const ordered_json& edit) { return owner_of(edit) == DemoService::demo_gamer_id; });
        seed_generated(generated_edits, songs_, edits_);
    }
    // Runs once the list of edits is final, so that an edit dropped above leaves no chart behind
    // and a generated one has its own.
    for (const auto& edit : edits_) chart_data_[edit["id"].get<std::int64_t>()] = seed_chart_data(edit);
}

std::optional<DemoAccount> DemoData::sign_in(const std::string& name, const std::string& password) const {
    for (const auto& account : accounts_) {
        if ((account.account == name || account.email == name) && account.password == password) return account;
    }
    return std::nullopt;
}

std::string DemoData::issue_token(std::int64_t gamer_id) {
    std::string token = random_token();
    // The token is made before the lock is taken. Signing in again adds a token and leaves the
    // gamer's earlier ones valid.
    std::lock_guard lock(mutex_);
    tokens_.emplace_back(token, gamer_id);
    return token;
}

std::optional<std::int64_t> DemoData::gamer_of_token(const std::string& token) const {
    std::lock_guard lock(mutex_);
    for (const auto& [issued, gamer] : tokens_) {
        if (issued == token) return gamer;
    }
    return std::nullopt;
}

std::vector<std::string> DemoData::issued_tokens() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> tokens;
    for (const auto& entry : tokens_) tokens.push_back(entry.first);
    return tokens;
}

ordered_json DemoData::all_songs() const { return songs_; }

ordered_json DemoData::songs_of(std::int64_t gamer_id) const {
    std::lock_guard lock(mutex_);
    ordered_json songs = ordered_json::object();
    for (const auto& edit : edits_) {
        const std::string key = std::to_string(edit["song_id"].get<std::int64_t>());
        // Two edits of one song give one entry: edits 101 and 102 both add "3". at() throws for an
        // unknown song, so an edit's song must be in songs_.
        if (owner_of(edit) == gamer_id && !songs.contains(key)) songs[key] = songs_.at(key);
    }
    return songs;
}

ordered_json DemoData::edits_of(std::int64_t gamer_id) const {
    std::lock_guard lock(mutex_);
    ordered_json edits = ordered_json::array();
    for (const auto& edit : edits_) {
        if (owner_of(edit) == gamer_id) edits.push_back(edit);
    }
    return edits;
}

std::optional<ordered_json> DemoData::edit(std::int64_t edit_id) const {
    std::lock_guard lock(mutex_);
    for (const auto& edit : edits_) {
        if (edit["id"].get<std::int64_t>() == edit_id) return edit;
    }
    return std::nullopt;
}

bool DemoData::set_edit_name(std::int64_t edit_id, const std::string& name) {
    std::lock_guard lock(mutex_);
    for (auto& edit : edits_) {
        if (edit["id"].get<std::int64_t>() != edit_id) continue;
        edit["edit_filename"] = name;
        return true;
    }
    return false;
}

std::optional<ordered_json> DemoData::song(const std::string& song_id_text) const {
    // The key is compared as text: "3" finds a song, "03" does not.
    if (!songs_.contains(song_id_text)) return std::nullopt;
    return songs_.at(song_id_text);
}

std::optional<ordered_json> DemoData::chart_data(std::int64_t edit_id) const {
    std::lock_guard lock(mutex_);
    const auto found = chart_data_.find(edit_id);
    if (found == chart_data_.end()) return std::nullopt;
    return found->second;
}

void DemoData::set_chart_data(std::int64_t edit_id, ordered_json chart_data) {
    std::lock_guard lock(mutex_);
    chart_data_[edit_id] = std::move(chart_data);
}

// Compares whole strings, so a leading slash counts: song 12's music is found as
// "/media/12/music.mp3", its cover as "media/12/cover.png".
std::optional<DemoData::MediaRef> DemoData::media_at(const std::string& path) const {
    for (const auto& [key, record] : songs_.items()) {
        const std::int64_t song_id = record["id"].get<std::int64_t>();
        if (record["music"] == path) return MediaRef{Media::music, song_id};
        if (record["cover"] == path) return MediaRef{Media::cover, song_id};
    }
    return std::nullopt;
}

}  // namespace qel::demo

#pragma once

#include "DemoSeed.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qel::demo {

// The demo service's store: accounts, songs, edits, chart data and the
// tokens handed out at sign-in. Safe to use from several server threads.
class DemoData {
public:
    // `generated_edits` > 0: the demo account's edits are that many generated
    // ones instead of the hand-made ones (seed_generated).
    explicit DemoData(std::size_t generated_edits = 0);

    // The account whose name or e-mail is `name` and whose password is `password`.
    std::optional<DemoAccount> sign_in(const std::string& name, const std::string& password) const;
    std::string issue_token(std::int64_t gamer_id);  // a new random token for that gamer
    std::optional<std::int64_t> gamer_of_token(const std::string& token) const;
    std::vector<std::string> issued_tokens() const;

    ordered_json all_songs() const;
    ordered_json songs_of(std::int64_t gamer_id) const;  // the songs of that gamer's edits
    ordered_json edits_of(std::int64_t gamer_id) const;
    std::optional<ordered_json> edit(std::int64_t edit_id) const;
    // Gives the edit another name, as its owner renaming it would; false for no such edit.
    bool set_edit_name(std::int64_t edit_id, const std::string& name);
    std::optional<ordered_json> song(const std::string& song_id_text) const;
    std::optional<ordered_json> chart_data(std::int64_t edit_id) const;
    void set_chart_data(std::int64_t edit_id, ordered_json chart_data);

    enum class Media { music, cover };
    struct MediaRef {
        Media media;
        std::int64_t song_id;
    };
    // The file that a song's `music` or `cover` equal to `path` names.
    std::optional<MediaRef> media_at(const std::string& path) const;

private:
    mutable std::mutex mutex_;
    std::vector<DemoAccount> accounts_;
    ordered_json songs_;
    std::vector<ordered_json> edits_;
    std::map<std::int64_t, ordered_json> chart_data_;
    std::vector<std::pair<std::string, std::int64_t>> tokens_;
};

}  // namespace qel::demo

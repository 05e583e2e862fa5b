/*
 * Holds the media of one song at a time, keyed by its two paths. get() downloads only when the
 * paths differ or nothing is held, and otherwise answers with the stored bodies or the stored
 * failure.
 */
#include "SongMedia.h"

#include "service/ReplyRecord.h"
#include "transfer/MediaDownload.h"

namespace qel::backup {

SongMedia::SongMedia(service::QelService& service, Settings settings)
    : service_(service), settings_(std::move(settings)) {}

transfer::ExportMedia SongMedia::get(const service::ordered_json& song) {
    const service::ReplyRecord record(song, "chart view", "the \"song\" record");
    const std::string& music_path = record.text("music");
    const std::string& cover_path = record.text("cover");
    // Equal paths are not enough: after clear() there is neither a body nor a failure to answer
    // with.
    const bool same = (music_ || failure_) && music_path == music_path_ && cover_path == cover_path_;
    if (!same) download(music_path, cover_path);
    if (failure_) throw *failure_;
    return {*music_, *cover_};
}

void SongMedia::download(const std::string& music_path, const std::string& cover_path) {
    clear();
    const auto fetch = [this](const std::string& path) {
        return with_retries(settings_.retry, settings_.notice, [&] {
            return transfer::download_media_body(service_, path, settings_.hooks, settings_.memory_limit,
                                                 settings_.folder);
        });
    };
    // Stored before fetching, so that a failure is remembered under the paths it belongs to.
    music_path_ = music_path;
    cover_path_ = cover_path;
    try {
        music_ = fetch(music_path);
        cover_ = fetch(cover_path);
    } catch (const service::ServiceError& failure) {
        // The music may have arrived before the cover failed. Dropping both means a stored failure
        // never stands beside a body.
        music_.reset();
        cover_.reset();
        failure_ = failure;
        throw;
    }
}

void SongMedia::clear() {
    music_.reset();
    cover_.reset();
    failure_.reset();
    music_path_.clear();
    cover_path_.clear();
}

}  // namespace qel::backup

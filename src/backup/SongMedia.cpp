/*
 * Remembers one download outcome, success or failure, under the pair of paths it belongs to. get()
 * compares paths and calls download() on a mismatch; download() stores a ServiceError instead of
 * throwing it, and get() throws the stored copy.
 */
#include "SongMedia.h"

#include "service/Replies.h"
#include "transfer/MediaDownload.h"

namespace qel::backup {

SongMedia::SongMedia(service::QelService& service, Settings settings)
    : service_(service),
      settings_(std::move(settings)),
      music_(settings_.memory_limit, settings_.folder),
      cover_(settings_.memory_limit, settings_.folder) {}

transfer::ExportMedia SongMedia::get(const service::ordered_json& song) {
    const std::string& music_path = service::song_music_path(song);
    const std::string& cover_path = service::song_cover_path(song);
    // Matching paths alone are not enough: before the first download both members are empty.
    const bool same = (downloaded_ || failure_) && music_path == music_path_ && cover_path == cover_path_;
    if (!same) download(music_path, cover_path);
    if (failure_) throw *failure_;
    return {music_, cover_};
}

void SongMedia::download(const std::string& music_path, const std::string& cover_path) {
    // Reset first, so an exception not caught below leaves no outcome and the next get() downloads
    // again.
    downloaded_ = false;
    failure_.reset();
    music_path_ = music_path;
    cover_path_ = cover_path;
    const auto fetch = [this](const std::string& path, transfer::MediaBody& body) {
        service::with_retries(settings_.retry, settings_.notice,
                              [&] { transfer::download_media_into(service_, path, body, settings_.hooks); });
    };
    try {
        fetch(music_path, music_);
        fetch(cover_path, cover_);
        downloaded_ = true;
    } catch (const service::ServiceError& failure) {
        // The music may have arrived before the cover failed; neither body is kept.
        music_.clear();
        cover_.clear();
        failure_ = failure;
    }
}

}  // namespace qel::backup

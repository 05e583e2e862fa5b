#include "SongMedia.h"

#include "service/ReplyRecord.h"
#include "transfer/MediaDownload.h"

namespace qel::backup {

SongMedia::SongMedia(service::QelService& service, Settings settings)
    : service_(service),
      settings_(std::move(settings)),
      music_(settings_.memory_limit, settings_.folder),
      cover_(settings_.memory_limit, settings_.folder) {}

transfer::ExportMedia SongMedia::get(const service::ordered_json& song) {
    const service::ReplyRecord record(song, "chart view", "the \"song\" record");
    const std::string& music_path = record.text("music");
    const std::string& cover_path = record.text("cover");
    const bool same = (downloaded_ || failure_) && music_path == music_path_ && cover_path == cover_path_;
    if (!same) download(music_path, cover_path);
    if (failure_) throw *failure_;
    return {music_, cover_};
}

void SongMedia::download(const std::string& music_path, const std::string& cover_path) {
    clear();
    const auto fetch = [this](const std::string& path, archive::MediaBody& body) {
        with_retries(settings_.retry, settings_.notice,
                     [&] { transfer::download_media_into(service_, path, body, settings_.hooks); });
    };
    music_path_ = music_path;
    cover_path_ = cover_path;
    try {
        fetch(music_path, music_);
        fetch(cover_path, cover_);
    } catch (const service::ServiceError& failure) {
        music_.clear();
        cover_.clear();
        failure_ = failure;
        throw;
    }
    downloaded_ = true;
}

void SongMedia::clear() {
    music_.clear();
    cover_.clear();
    downloaded_ = false;
    failure_.reset();
    music_path_.clear();
    cover_path_.clear();
}

}  // namespace qel::backup

#include "SongMedia.h"

#include "service/ReplyRecord.h"
#include "transfer/MediaDownload.h"

#include <algorithm>

namespace qel::backup {

SongMedia::SongMedia(service::QelService& service, Settings settings)
    : service_(service), settings_(std::move(settings)) {
    slots_.reserve(std::max<std::size_t>(settings_.songs_kept, 1));
    while (slots_.size() < slots_.capacity()) slots_.emplace_back(settings_);
}

transfer::ExportMedia SongMedia::get(const service::ordered_json& song) {
    const service::ReplyRecord record(song, "chart view", "the \"song\" record");
    const std::string& music_path = record.text("music");
    const std::string& cover_path = record.text("cover");
    Slot& last = slots_[current_];
    const bool same =
        (last.downloaded || last.failure) && music_path == last.music_path && cover_path == last.cover_path;
    if (!same) {
        current_ = (current_ + 1) % slots_.size();
        download(slots_[current_], music_path, cover_path);
    }
    Slot& slot = slots_[current_];
    if (slot.failure) throw *slot.failure;
    return {slot.music, slot.cover};
}

void SongMedia::download(Slot& slot, const std::string& music_path, const std::string& cover_path) {
    slot.clear();
    const auto fetch = [this](const std::string& path, transfer::MediaBody& body) {
        service::with_retries(settings_.retry, settings_.notice,
                              [&] { transfer::download_media_into(service_, path, body, settings_.hooks); });
    };
    slot.music_path = music_path;
    slot.cover_path = cover_path;
    try {
        fetch(music_path, slot.music);
        fetch(cover_path, slot.cover);
    } catch (const service::ServiceError& failure) {
        slot.music.clear();
        slot.cover.clear();
        slot.failure = failure;
        throw;
    }
    slot.downloaded = true;
}

void SongMedia::Slot::clear() {
    music.clear();
    cover.clear();
    downloaded = false;
    failure.reset();
    music_path.clear();
    cover_path.clear();
}

}  // namespace qel::backup

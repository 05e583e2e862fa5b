#pragma once

#include "service/HttpsClient.h"
#include "service/Retry.h"
#include "transfer/ChartExport.h"
#include "transfer/MediaBody.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qel::service {
class QelService;
}

namespace qel::backup {

// The music and cover of the song whose edits are being saved, downloaded at
// the first edit that needs them and used for every archive of that song:
// each file once per run. The media of the last few songs are kept whole
// (`songs_kept` of the settings): archives of their edits may still be
// written from them while the next song's are downloaded. Bodies above the
// memory limit wait in unnamed temporary files in `folder`.
class SongMedia {
public:
    struct Settings {
        std::filesystem::path folder;
        std::size_t memory_limit = transfer::MediaBody::default_memory_limit;
        service::RetryPolicy retry;
        service::RetryNotice notice;
        service::RequestHooks hooks;
        std::size_t songs_kept = 2;
    };

    SongMedia(service::QelService& service, Settings settings);

    // The media of `song` (a chart view's song record, read by its `music` and
    // `cover` paths), downloaded unless they are those of the last call; the
    // media of the `songs_kept` - 1 songs before stay whole. A failed
    // download is not tried again for the same paths: its failure is thrown
    // again. Download failures are service::ServiceError; a temporary file
    // that cannot be written is files::FileError.
    transfer::ExportMedia get(const service::ordered_json& song);

private:
    struct Slot {
        Slot(const Settings& settings)
            : music(settings.memory_limit, settings.folder), cover(settings.memory_limit, settings.folder) {}
        void clear();

        std::string music_path;
        std::string cover_path;
        // Reused song after song: their memory grows once, not for every song.
        transfer::MediaBody music;
        transfer::MediaBody cover;
        bool downloaded = false;
        std::optional<service::ServiceError> failure;
    };

    void download(Slot& slot, const std::string& music_path, const std::string& cover_path);

    service::QelService& service_;
    Settings settings_;
    std::vector<Slot> slots_;  // used in turn
    std::size_t current_ = 0;
};

}  // namespace qel::backup

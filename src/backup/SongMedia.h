#pragma once

#include "service/HttpsClient.h"
#include "service/Retry.h"
#include "transfer/ChartExport.h"
#include "transfer/MediaBody.h"

#include <filesystem>
#include <optional>
#include <string>

namespace qel::service {
class QelService;
}

namespace qel::backup {

// The music and cover of the song whose edits are being saved, downloaded at
// the first edit that needs them and kept for every archive of that song:
// each file once per run, since a run saves a song's edits one after another.
// Bodies above the memory limit wait in unnamed temporary files in `folder`.
class SongMedia {
public:
    struct Settings {
        std::filesystem::path folder;
        std::size_t memory_limit = transfer::MediaBody::default_memory_limit;
        service::RetryPolicy retry;
        service::RetryNotice notice;
        service::RequestHooks hooks;
    };

    SongMedia(service::QelService& service, Settings settings);

    // The media of `song` (a chart view's song record, read by its `music` and
    // `cover` paths), downloaded unless they are those of the last call, which
    // they replace. A failed download is not tried again for the same paths:
    // its failure is thrown again. Download failures are
    // service::ServiceError; a temporary file that cannot be written is
    // files::FileError.
    transfer::ExportMedia get(const service::ordered_json& song);

private:
    void download(const std::string& music_path, const std::string& cover_path);

    service::QelService& service_;
    Settings settings_;
    std::string music_path_;
    std::string cover_path_;
    // Reused song after song: their memory grows once, not for every song.
    transfer::MediaBody music_;
    transfer::MediaBody cover_;
    bool downloaded_ = false;
    std::optional<service::ServiceError> failure_;
};

}  // namespace qel::backup

#pragma once

#include "archive/ZipFile.h"
#include "service/HttpsClient.h"
#include "simfile/SmSimfile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string_view>

namespace qel::service {
class QelService;
}

namespace qel::archive {
class MediaBody;
}

namespace qel::transfer {

using nlohmann::ordered_json;

// The simfile of an exported edit: TITLE, SUBTITLE, ARTIST, GENRE, BPMS,
// STOPS, OFFSET (milliseconds turned into seconds), MUSIC "song.mp3" and
// CDTITLE "cdtitle.png", in that order, and the edit's one chart. `song` is
// the chart view's song record, `chart` its edit record, `chart_data_text` its
// chart data's JSON text (read exactly, whole numbers of any size included).
// Throws when a member is missing or the chart data cannot be converted.
simfile::SmSimfile make_export_simfile(const ordered_json& song, const ordered_json& chart,
                                       std::string_view chart_data_text);

// Creates the archive at `path` (replacing a file there) and writes
// "song.sm", then "song.mp3" and "cdtitle.png" downloaded from the song's
// `music` and `cover` paths, each streamed into its entry as it arrives (no
// body is held whole). On a failure, a download's included, the archive is
// closed holding the entries completed so far, and the failure is rethrown.
// `hooks` are those of both downloads.
void write_export_archive(const std::filesystem::path& path, const simfile::SmSimfile& sim, const ordered_json& song,
                          service::QelService& service, const service::RequestHooks& hooks = {});

// A song's music and cover downloaded before (download_media_body).
struct ExportMedia {
    const archive::MediaBody& music;
    const archive::MediaBody& cover;
};

// The same archive, entries and order, with the music and cover taken from
// bodies, so that the bodies of one song serve the archives of all its edits.
// Every entry's CRC and size are known before its bytes, so the archive is
// written from start to end in one pass: each of its bytes goes through
// `write` (write(2) when empty) once, in order.
void write_export_archive(const std::filesystem::path& path, const simfile::SmSimfile& sim, const ExportMedia& media,
                          const archive::WriteFunction& write = {});

}  // namespace qel::transfer

#pragma once

#include "archive/ZipFile.h"
#include "files/TemporaryFile.h"
#include "service/HttpsClient.h"
#include "service/Retry.h"
#include "simfile/SmSimfile.h"

#include <nlohmann/json_fwd.hpp>

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qel::service {
class QelService;
class TextMemberReply;
}  // namespace qel::service

namespace qel::transfer {

class MediaBody;

using nlohmann::ordered_json;

// The simfile of an exported edit: TITLE, SUBTITLE, ARTIST, GENRE, BPMS,
// STOPS, OFFSET (milliseconds turned into seconds), MUSIC "song.mp3" and
// CDTITLE "cdtitle.png", in that order, and the edit's one chart. `song` is
// the chart view's song record, `chart` its edit record, `chart_data_text` its
// chart data's JSON text (read exactly, whole numbers of any size included).
// Throws when a member is missing or the chart data cannot be converted.
simfile::SmSimfile make_export_simfile(const ordered_json& song, const ordered_json& chart,
                                       std::string_view chart_data_text);

// The music and cover downloaded while the archive is written from the song
// record's `music` and `cover` paths, each streamed into its entry as it
// arrives (no body is held whole) and each path read when its entry's turn
// comes. `hooks` are those of both downloads.
struct MediaDownloads {
    service::QelService& service;
    service::RequestHooks hooks;
};

// A song's music and cover downloaded before (download_media_body), so that
// the bodies of one song serve the archives of all its edits. Every entry's
// CRC and size are then known before its bytes, so the archive is written
// from start to end in one pass: each of its bytes goes through the policy's
// `write` once, in order.
struct ExportMedia {
    const MediaBody& music;
    const MediaBody& cover;
};

// What differs between the exports of the window, of qel-edits and of the
// backup; the archive itself is the same for all.
struct ExportPolicy {
    // Where the music and the cover come from.
    std::variant<MediaDownloads, ExportMedia> media;
    // Where the archive is written. Without a value: in place at the path,
    // whose file is replaced as soon as the archive is created; a failure
    // leaves the archive there, closed, holding the entries completed so far.
    // With one: under a temporary name beside the path (TemporaryFile), which
    // goes on a failure, and renamed to the path once complete, replacing or
    // keeping a file there as it says.
    std::optional<files::TemporaryFile::Existing> beside{};
    // Beside only, when set: called once the archive is complete, before it
    // takes its final name, which it does with the modification time this
    // returns. May throw to end the export there (the file goes).
    std::function<std::time_t()> modified{};
    // Beside only: the archive's bytes are on disk before it takes its final
    // name, and the name after it, so that a power cut finds the older file
    // or the whole new one under that name.
    bool durable = false;
    // Replaces write(2) for the archive's bytes (one that hashes them, say).
    archive::WriteFunction write{};
    // With a value, a failure that may pass is tried again as the policy says,
    // told to `notice`: a retry starts the archive again from its first entry.
    std::optional<service::RetryPolicy> retry{};
    service::RetryNotice notice{};
    // When set: told the names of the entries the archive's file holds
    // complete, once it has been created (none yet) and after each entry, so
    // that a caller can say what a partial archive holds.
    std::function<void(const std::vector<std::string>& entries)> entries_written{};
};

// Writes the archive of the edit that a chart view reply describes at `path`:
// "song.sm" (make_export_simfile of the reply's `song`, `chart` and
// `chart_data`, made before anything is created), then "song.mp3" and
// "cdtitle.png" from the policy's media, stored, in that order. An empty path
// is refused once the simfile is made, before anything is created or
// downloaded. A failure, a download's included, is thrown after the archive is
// closed holding the entries completed so far (in place) or removed (beside).
void export_edit(const service::TextMemberReply& view, const std::filesystem::path& path, const ExportPolicy& policy);

}  // namespace qel::transfer

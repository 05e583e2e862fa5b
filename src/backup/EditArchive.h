#pragma once

#include "backup/Manifest.h"
#include "service/TextMemberReply.h"
#include "simfile/SmChart.h"
#include "transfer/ChartExport.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>

namespace qel::backup {

// The hashes of a chart view's chart data and song record that a manifest
// entry keeps, each that of the value's compact JSON text. Throws
// service::ReplyError when the view lacks them.
void take_view_hashes(const service::TextMemberReply& view, ManifestEntry& entry);

// The SHA-256 of the chart data `chart` converts to (compact JSON text, as an
// import sends it): an archive's `archive_chart_data_sha256` from its song.sm's
// chart. Throws the SM reader's SimfileError for note data it cannot read.
std::string sm_chart_data_sha256(const simfile::SmChart& chart);

// Writes the archive of the edit a chart view describes into `folder`, under
// the entry's file name (replacing a file there), from the song's media: under
// a temporary name first, hashed as it is written, on disk before it is
// renamed when complete, the folder on disk after. Completes the entry: its
// size, SHA-256 and saved time (also the archive's modification time), the
// view's hashes when it has none yet and the hash of the chart data its
// song.sm gives back; `before_rename` is then called with it. Throws
// files::Stopped, before the rename, when a stop was asked for.
void write_edit_archive(const std::filesystem::path& folder, const service::TextMemberReply& view,
                        const transfer::ExportMedia& media, ManifestEntry& entry,
                        const std::function<void(const ManifestEntry&)>& before_rename);

}  // namespace qel::backup

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qel::backup {

// One thing wrong in a backup folder: the file it concerns, as a path inside
// the folder ("" for the folder itself), and what is wrong with it.
struct CheckProblem {
    std::string file;
    std::string text;
};

struct CheckReport {
    std::size_t archives = 0;  // the archives the manifest lists, each checked
    std::uint64_t bytes = 0;  // their sizes as the manifest records them
    std::vector<CheckProblem> problems;  // in the manifest's order, then the unknown files by name

    bool clean() const { return problems.empty(); }
};

// Verifies a backup folder against its manifest, reading every byte of every
// archive the manifest lists. Each archive is there as a regular file of the
// size and SHA-256 recorded (one that is not is told once and read no
// further); its entries "song.sm", "song.mp3" and "cdtitle.png" read back
// whole with their CRC-32 right; the chart of its song.sm, converted to chart
// data as an import would send it, gives the `archive_chart_data_sha256`
// recorded (in a manifest without it, the `chart_data_sha256`). Files and
// folders in the folder that the manifest does not know are problems too. A
// manifest that is missing or cannot be read is the one problem reported:
// without it nothing else can be checked; so is a `folder` that is not one,
// and one whose lock a backup holds (the check takes it as a backup does).
// Throws files::Stopped between archives when a stop was asked for, and
// std::filesystem::filesystem_error when the folder cannot be listed.
CheckReport check_backup(const std::filesystem::path& folder);

}  // namespace qel::backup

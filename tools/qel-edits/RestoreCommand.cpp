// qel-edits restore: a version of an edit kept in a backup folder (or an
// archive) put back on the edit through the update call, as an import is,
// the steps it replaces saved first and the service's chart data compared
// with what was sent afterwards.
#include "Commands.h"
#include "KeptVersions.h"
#include "Output.h"
#include "ReplacedSteps.h"
#include "Session.h"
#include "StepsReplacement.h"
#include "Terminal.h"
#include "backup/Sha256.h"
#include "chart-input/ChartDiffReport.h"
#include "chartdiff/ChartDiff.h"
#include "convert/ChartDataReader.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace qel::edits {
namespace {

namespace fs = std::filesystem;

// The archive restored and how the summary and the question name it.
struct Restored {
    fs::path archive;
    std::string source;
};

// The version of the edit's entry that --version names, as the manifest
// records it: an archive that is not is refused rather than sent.
Restored kept_version(const std::string& folder, const backup::ManifestEntry& entry, std::size_t number) {
    const std::vector<KeptVersion> versions = kept_versions(entry);
    if (number >= versions.size())
        throw std::runtime_error(folder + " keeps " + std::to_string(versions.size() - 1) + " older versions of edit " +
                                 service::id_text(entry.id) + ", not a version " + std::to_string(number) +
                                 "; qel-edits history " + folder + " lists them");
    const KeptVersion& kept = versions[number];
    const fs::path archive = fs::path(folder) / kept.file;
    const backup::FileDigest digest = backup::sha256_of_file(archive);
    if (digest.size != kept.size || digest.sha256 != kept.sha256)
        throw std::runtime_error(printable(archive.string()) +
                                 " is not as the manifest records it (its size or SHA-256 differs); qel-edits check " +
                                 folder + " tells more");
    const std::string name = number == 0 ? "the current archive" : "version " + std::to_string(number);
    return {archive, name + " of " + printable(folder) + " (saved " + backup::utc_time_text(kept.saved) + ")"};
}

const backup::ManifestEntry& backed_up_edit(const std::string& folder, const backup::Manifest& manifest,
                                            const std::string& id) {
    const std::vector<const backup::ManifestEntry*> found = listed_edits(manifest, id);
    if (found.empty()) throw std::runtime_error(folder + ": no edit of ID " + id + " is backed up here");
    if (found.size() > 1) throw std::runtime_error(folder + ": several edits have the display ID " + id);
    return *found.front();
}

// How the service's chart data differs from what was sent, or nothing when
// it holds the same notes (in any order within a row).
std::optional<std::string> difference(const std::string& sent, std::string_view stored) {
    try {
        const chartdiff::ChartDiff diff = chartdiff::compare_charts(convert::read_chart_data(sent).notes, nullptr,
                                                                    convert::read_chart_data(stored).notes, nullptr);
        if (!diff.charts_differ()) return std::nullopt;
        const std::string text = tools::diff_text(diff);
        return "(A: sent, B: the service's) " + text.substr(0, text.find('\n'));
    } catch (const std::exception& failure) {
        return std::string("its chart data cannot be read: ") + failure.what();
    }
}

}  // namespace

int run_restore(const CommandLine& line) {
    const bool from_folder = fs::is_directory(line.input_path);
    if (from_folder && line.backup_folder)
        throw std::runtime_error("--backup is for an archive: restoring from " + line.input_path +
                                 ", the steps replaced are kept in its history");
    if (!from_folder && line.version != 0)
        throw std::runtime_error("--version needs a backup folder; " + line.input_path + " is not one");

    Restored restored{line.input_path, printable(line.input_path)};
    std::string edit_id = line.edit_id;
    if (from_folder) {
        const backup::Manifest manifest = folder_manifest(line.input_path);
        const backup::ManifestEntry& entry = backed_up_edit(line.input_path, manifest, line.edit_id);
        restored = kept_version(line.input_path, entry, line.version);
        edit_id = service::id_text(entry.id);
    }
    // The archive is read before anything is sent, as an import's file is.
    const transfer::ChartToImport chart = transfer::read_chart_to_import(
        restored.archive, 1, [](const std::string& warning) { report("warning: " + warning); });
    if (!chart.left_out.none()) report("warning: " + chart.left_out.warning());

    Session session(line);
    auto prepared = prepare_replacement(session, line, edit_id, chart, restored.source, "nothing was restored");
    if (const int* status = std::get_if<int>(&prepared)) return *status;
    const auto& [id, view, edit] = std::get<EditToReplace>(prepared);
    // Into the folder's history and its manifest, as the edit's newest older
    // version: `--version 1` undoes the restore.
    const fs::path saved =
        save_replaced_steps(session, view, from_folder ? std::optional(line.input_path) : line.backup_folder);
    print("The steps replaced are saved in " + saved.string() + ".\n");

    if (!update_steps(session, id, chart.chart_data)) {
        report("Failed to restore chart.");
        return 1;
    }
    const service::TextMemberReply after = view_chart(session, id);
    if (const std::optional<std::string> differs =
            difference(chart.chart_data, service::viewed_chart_data_text(after))) {
        report("not verified: the service's chart data differs from what was sent: " + *differs);
        return 1;
    }
    print("Restored and verified.\n");
    return 0;
}

}  // namespace qel::edits

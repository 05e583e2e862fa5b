#include "backup/BackupCheck.h"

#include "EditArchive.h"

#include "archive/ZipReader.h"
#include "archive/ZipWriter.h"
#include "backup/BackupRun.h"
#include "backup/FolderLock.h"
#include "backup/Manifest.h"
#include "backup/Sha256.h"
#include "convert/SmToQel.h"
#include "files/StopRequest.h"
#include "files/TemporaryFile.h"
#include "simfile/SimfileError.h"
#include "simfile/SimfileReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>

namespace qel::backup {
namespace {

namespace fs = std::filesystem;

// What the manifest records of one archive, current or older.
struct RecordedArchive {
    std::string file;  // its path inside the folder, with '/'
    std::uintmax_t size = 0;
    std::string sha256;
    // What the chart data of its song.sm hashes to; nullopt for an archive
    // this program did not make (one changed by hand before it was kept),
    // whose bytes alone are checked. `service_chart_hash` when that is the
    // service's hash, as a manifest of an older version has only that.
    std::optional<std::string> chart_sha256;
    bool service_chart_hash = false;
};

RecordedArchive recorded_archive(const std::string& file, std::uintmax_t size, const std::string& sha256,
                                 const std::optional<std::string>& chart_data_sha256,
                                 const std::string& archive_chart_data_sha256) {
    RecordedArchive recorded{file, size, sha256, std::nullopt, archive_chart_data_sha256.empty()};
    recorded.chart_sha256 = recorded.service_chart_hash ? chart_data_sha256 : archive_chart_data_sha256;
    return recorded;
}

class ArchiveCheck {
public:
    ArchiveCheck(const fs::path& folder, const RecordedArchive& recorded, std::vector<CheckProblem>& problems)
        : path_(folder / recorded.file), recorded_(recorded), problems_(problems) {}

    void run() {
        if (!present() || !as_recorded() || !recorded_.chart_sha256) return;
        std::string song_sm;
        if (!entries_readable(song_sm)) return;
        chart_as_recorded(song_sm);
    }

private:
    void problem(std::string text) { problems_.push_back({recorded_.file, std::move(text)}); }

    bool present() {
        struct stat status {};
        if (::stat(path_.c_str(), &status) != 0) {
            problem(errno == ENOENT ? "missing" : std::string("cannot be read: ") + std::strerror(errno));
            return false;
        }
        if (!S_ISREG(status.st_mode)) {
            problem("not a regular file");
            return false;
        }
        return true;
    }

    // Size and SHA-256; the entries are read only from an archive that is
    // byte for byte the one written, since any other is a problem already.
    bool as_recorded() {
        FileDigest digest;
        try {
            digest = sha256_of_file(path_);
        } catch (const fs::filesystem_error& failure) {
            problem("cannot be read: " + failure.code().message());
            return false;
        }
        if (digest.size != recorded_.size) {
            problem(std::to_string(digest.size) + " bytes, the manifest records " + std::to_string(recorded_.size));
            return false;
        }
        if (digest.sha256 != recorded_.sha256) {
            problem("SHA-256 " + digest.sha256 + ", the manifest records " + recorded_.sha256);
            return false;
        }
        return true;
    }

    bool entries_readable(std::string& song_sm) {
        try {
            const archive::ZipReader zip(path_);
            song_sm = zip.read_entry("song.sm");
            for (const char* name : {"song.mp3", "cdtitle.png"}) (void)zip.read_entry(name);
            return true;
        } catch (const archive::ZipError& failure) {
            // The reader's messages start with the path, which the line already names.
            std::string text = failure.what();
            const std::string prefix = path_.string() + ": ";
            if (text.starts_with(prefix)) text.erase(0, prefix.size());
            problem(text);
            return false;
        }
    }

    // Against the hash of the chart data the archive gave back when it was
    // written; a manifest written before that was recorded has only the
    // service's, which SM text reproduces when the service gives each row's
    // notes in column order.
    void chart_as_recorded(const std::string& song_sm) {
        std::string sha256;
        try {
            const simfile::SmSimfile simfile = simfile::read_simfile(song_sm, "song.sm");
            sha256 = sm_chart_data_sha256(simfile::select_chart(simfile, 1, "song.sm"));
        } catch (const simfile::SimfileError& failure) {
            problem(std::string("the chart cannot be read: ") + failure.what());
            return;
        }
        const std::string& wanted = *recorded_.chart_sha256;
        if (sha256 == wanted) return;
        problem("the chart in song.sm gives chart data of SHA-256 " + sha256 + ", the manifest records " + wanted +
                (recorded_.service_chart_hash
                     ? " (a manifest of an older version, which cannot tell a row's notes put in another order)"
                     : ""));
    }

    fs::path path_;
    const RecordedArchive& recorded_;
    std::vector<CheckProblem>& problems_;
};

// The archives the manifest lists, each edit's current one then its older
// versions, oldest first; a second listing of one file is a problem.
std::vector<RecordedArchive> recorded_archives(const Manifest& manifest, std::vector<CheckProblem>& problems) {
    std::vector<RecordedArchive> archives;
    std::set<std::string> files;
    const auto add = [&](RecordedArchive recorded) {
        if (files.insert(recorded.file).second)
            archives.push_back(std::move(recorded));
        else
            problems.push_back({recorded.file, "listed more than once"});
    };
    for (const ManifestEntry* entry : manifest.entries()) {
        add(recorded_archive(entry->file, entry->size, entry->sha256, entry->chart_data_sha256,
                             entry->archive_chart_data_sha256));
        for (const ManifestVersion& version : entry->history)
            add(recorded_archive(version.file, version.size, version.sha256, version.chart_data_sha256,
                                 version.archive_chart_data_sha256));
    }
    return archives;
}

// Whatever in the folder (and in its history folder) is neither the manifest
// nor an archive it lists; `prefix` is the path of `folder` inside the backup.
void find_unknown_files(const fs::path& folder, const std::string& prefix, const std::set<std::string>& known,
                        std::vector<CheckProblem>& problems) {
    std::vector<std::string> unknown;
    bool history = false;
    for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
        const std::string name = prefix + item.path().filename().string();
        if (prefix.empty() && name == Manifest::history_folder && item.is_directory() && !item.is_symlink())
            history = true;
        else if ((!prefix.empty() || name != Manifest::file_name) && !known.count(name))
            unknown.push_back(name);
    }
    std::sort(unknown.begin(), unknown.end());
    for (const std::string& name : unknown)
        problems.push_back({name, files::is_temporary_file_name(fs::path(name).filename().string())
                                      ? "not in the manifest: a temporary file left by a run that was stopped"
                                      : "not in the manifest"});
    if (history)
        find_unknown_files(folder / Manifest::history_folder, std::string(Manifest::history_folder) + "/", known,
                           problems);
}

// The folder's manifest, or nullopt with the problem told.
std::optional<Manifest> read_manifest(const fs::path& folder, std::vector<CheckProblem>& problems) {
    const fs::path path = folder / Manifest::file_name;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) {
        problems.push_back({Manifest::file_name, "missing: there is no backup in this folder to check"});
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        problems.push_back({Manifest::file_name, "not a regular file"});
        return std::nullopt;
    }
    std::string problem;
    try {
        Manifest manifest = Manifest::load(folder, problem);
        if (problem.empty()) return manifest;
        problem = "cannot be read as a manifest (cut short, or not this program's)";
    } catch (const std::exception& failure) {
        problem = std::string("cannot be read: ") + failure.what();
    }
    problems.push_back({Manifest::file_name, problem});
    return std::nullopt;
}

}  // namespace

CheckReport check_backup(const fs::path& folder) {
    CheckReport report;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        report.problems.push_back(
            {"", folder.string() + (fs::exists(folder, error) ? " is not a folder" : ": no such folder")});
        return report;
    }
    // The folder's lock, as a backup takes it: no run changes the folder
    // under the check, and a check during a run would find its files half made.
    // A folder that takes no lock (some network file systems) is checked all
    // the same.
    std::optional<FolderLock> lock;
    try {
        lock.emplace(folder);
    } catch (const BackupError& busy) {
        report.problems.push_back({"", busy.what()});
        return report;
    } catch (const fs::filesystem_error&) {}
    const std::optional<Manifest> manifest = read_manifest(folder, report.problems);
    if (!manifest) return report;
    std::set<std::string> known;
    for (const RecordedArchive& recorded : recorded_archives(*manifest, report.problems)) {
        files::throw_if_stop_requested();
        ++report.archives;
        report.bytes += recorded.size;
        known.insert(recorded.file);
        ArchiveCheck(folder, recorded, report.problems).run();
    }
    find_unknown_files(folder, "", known, report.problems);
    return report;
}

}  // namespace qel::backup

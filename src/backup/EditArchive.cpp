#include "EditArchive.h"

#include "ArchiveDigest.h"
#include "backup/Sha256.h"
#include "backup/StopRequest.h"
#include "backup/TemporaryFile.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"

#include <ctime>

namespace qel::backup {

// The chart data comes as the reply's text, written as the service wrote it;
// its hash is taken of its compact form, as manifests have always held it, so
// that an archive recorded before is still found current.
void take_view_hashes(const service::TextMemberReply& view, ManifestEntry& entry) {
    const service::ReplyRecord reply(view.value(), "chart view", "the reply");
    entry.chart_data_sha256 = sha256_hex(nlohmann::ordered_json::parse(service::viewed_chart_data_text(view)).dump());
    entry.song_sha256 = sha256_hex(reply.record("song").value().dump());
}

void write_edit_archive(const std::filesystem::path& folder, const service::TextMemberReply& view,
                        const transfer::ExportMedia& media, WorkerThread& hasher, ManifestEntry& entry) {
    if (entry.chart_data_sha256.empty()) take_view_hashes(view, entry);
    const service::ReplyRecord reply(view.value(), "chart view", "the reply");
    const simfile::SmSimfile sim = transfer::make_export_simfile(
        reply.record("song").value(), reply.record("chart").value(), service::viewed_chart_data_text(view));
    TemporaryFile file(folder);
    // Hashed as it is written (in one pass, start to end), so that it is not read back.
    ArchiveDigest digest(hasher);
    transfer::write_export_archive(file.path(), sim, media, [&](int fd, const void* data, std::size_t size) {
        return digest.write(fd, data, size);
    });
    if (digest.whole()) {
        entry.size = digest.size();
        entry.sha256 = digest.hex();
    } else {
        const FileDigest read_back = sha256_of_file(file.path());
        entry.size = read_back.size;
        entry.sha256 = read_back.sha256;
    }
    // An even second: FAT file systems (USB sticks) keep modification times
    // to two seconds, and a later run compares the file's with it.
    entry.saved = std::time(nullptr) & ~std::time_t{1};
    file.set_modified(entry.saved);
    throw_if_stop_requested();
    file.commit(folder / entry.file, TemporaryFile::Existing::replace);
}

}  // namespace qel::backup

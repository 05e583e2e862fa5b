#include "EditArchive.h"

#include "backup/Sha256.h"
#include "convert/QelToSm.h"
#include "convert/SmToQel.h"
#include "files/StopRequest.h"
#include "files/TemporaryFile.h"
#include "service/Replies.h"

#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <string_view>

namespace qel::backup {

void take_view_hashes(const service::TextMemberReply& view, ManifestEntry& entry) {
    entry.chart_data_sha256 = view_chart_data_sha256(view);
    entry.song_sha256 = sha256_hex(service::viewed_song(view.value()).dump());
}

std::string sm_chart_data_sha256(const simfile::SmChart& chart) {
    // Notes the conversion leaves out change the hash, which is the verdict:
    // its warnings say nothing more.
    return sha256_hex(convert::convert_sm_to_qel_text(chart, [](const std::string&) {}));
}

void write_edit_archive(const std::filesystem::path& folder, const service::TextMemberReply& view,
                        const transfer::ExportMedia& media, ManifestEntry& entry,
                        const std::function<void(const ManifestEntry&)>& before_rename) {
    if (entry.chart_data_sha256.empty()) take_view_hashes(view, entry);
    // The chart as the export converts it for song.sm (which tells its warnings).
    const simfile::SmChart chart = convert::convert_qel_text_to_sm(
        service::viewed_chart_data_text(view), service::viewed_meter(view.value()),
        service::viewed_style(view.value()).get<std::string>(), [](const std::string&) {});
    entry.archive_chart_data_sha256 = sm_chart_data_sha256(chart);
    // Every entry's CRC and size are known first, so each byte of the archive
    // passes through this write once, in order: hashed as it is written, the
    // archive is not read back.
    Sha256 digest;
    std::uint64_t size = 0;
    const auto write = [&](int fd, const void* data, std::size_t wanted) {
        const ssize_t written = ::write(fd, data, wanted);
        if (written > 0) {
            digest.update(std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(written)));
            size += static_cast<std::uint64_t>(written);
        }
        return written;
    };
    const auto complete = [&] {
        entry.size = size;
        entry.sha256 = digest.hex();
        // An even second: FAT file systems (USB sticks) keep modification
        // times to two seconds, and a later run compares the file's with it.
        entry.saved = std::time(nullptr) & ~std::time_t{1};
        files::throw_if_stop_requested();
        before_rename(entry);
        return entry.saved;
    };
    transfer::export_edit(view, folder / entry.file,
                          {.media = media,
                           .beside = files::TemporaryFile::Existing::replace,
                           .modified = complete,
                           .durable = true,
                           .write = write});
}

}  // namespace qel::backup

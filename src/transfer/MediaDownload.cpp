/*
 * Streams a media download into a MediaBody piece by piece; the returning variant builds a new
 * body and hands it to the other, so both take one path.
 */
#include "transfer/MediaDownload.h"

#include "service/QelService.h"

namespace qel::transfer {

MediaBody download_media_body(service::QelService& service, const std::string& media_path,
                              const service::RequestHooks& hooks, std::size_t memory_limit,
                              const std::filesystem::path& folder) {
    MediaBody body(memory_limit, folder);
    download_media_into(service, media_path, body, hooks);
    return body;
}

void download_media_into(service::QelService& service, const std::string& media_path, MediaBody& body,
                         const service::RequestHooks& hooks) {
    // append only adds at the end, so bytes left from an earlier download would precede the new
    // ones.
    body.clear();
    service.download_media_to(
        media_path, [&body](std::string_view bytes) { body.append(bytes); }, hooks);
}

}  // namespace qel::transfer

#pragma once

#include "service/HttpsClient.h"
#include "transfer/MediaBody.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace qel::service {
class QelService;
}

namespace qel::transfer {

// Downloads a song record's media file (its `music` or `cover` path) into a
// body of its own: in memory up to `memory_limit` bytes, in an unnamed
// temporary file beyond, for writing into one archive or several
// (export_edit, add_body_entry). Throws service::ServiceError
// when the download fails (nothing of it is kept) and files::FileError when
// the temporary file cannot be written. `folder` holds the temporary file
// (the system's temporary folder when empty).
MediaBody download_media_body(service::QelService& service, const std::string& media_path,
                              const service::RequestHooks& hooks = {},
                              std::size_t memory_limit = MediaBody::default_memory_limit,
                              const std::filesystem::path& folder = {});

// The same into `body`, emptied first (MediaBody::clear): a body used for one
// download after another keeps its memory. After a failure the body holds
// what arrived, to be emptied or downloaded into again.
void download_media_into(service::QelService& service, const std::string& media_path, MediaBody& body,
                         const service::RequestHooks& hooks = {});

}  // namespace qel::transfer

#pragma once

#include "Session.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace qel::service {
class TextMemberReply;
}

namespace qel::edits {

// The folder the steps an import replaces are saved in: DIR/history/ of the
// backup folder when one is given, else $XDG_STATE_HOME/qel-edits/
// (~/.local/state/qel-edits/ when XDG_STATE_HOME is unset or not an absolute
// path). Throws std::runtime_error when neither it nor HOME is set.
std::filesystem::path replaced_steps_folder(const std::optional<std::string>& backup_folder);

// Saves the edit that `view` (a chart view reply) describes as the export's
// archive, music and cover downloaded, into replaced_steps_folder (made when
// missing) under the name an older version gets in a backup
// (backup::version_file_name), never over an existing file; returns
// its path. In a backup folder whose manifest lists the edit, it is listed
// as the edit's newest older version. Throws when it cannot be saved: the
// import then sends nothing.
std::filesystem::path save_replaced_steps(Session& session, const service::TextMemberReply& view,
                                          const std::optional<std::string>& backup_folder);

}  // namespace qel::edits

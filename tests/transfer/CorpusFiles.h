#pragma once

// The real .sm files of the corpus, when the build found the folder
// (QEL_CORPUS_DIR). Tests of them skip without it; the others run anyway.

#include <filesystem>
#include <optional>

namespace qel::transfer {

inline std::optional<std::filesystem::path> corpus_file(const char* name) {
#ifdef QEL_CORPUS_DIR
    return std::filesystem::path(QEL_CORPUS_DIR) / name;
#else
    (void)name;
    return std::nullopt;
#endif
}

}  // namespace qel::transfer

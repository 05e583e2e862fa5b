#include "TempFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <system_error>

namespace qel::test_support {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "qel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw fs::filesystem_error("cannot make a scratch folder", pattern,
                                   std::error_code(errno, std::generic_category()));
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // A test may have taken its own rights on the folder away: give them back
    // first, or nothing inside could be removed.
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

fs::path TempFolder::write(const std::string& name, const std::string& bytes) const {
    const fs::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    if (!out.flush()) throw fs::filesystem_error("cannot write", file, std::make_error_code(std::errc::io_error));
    return file;
}

}  // namespace qel::test_support

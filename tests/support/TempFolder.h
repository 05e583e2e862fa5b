#pragma once

// A scratch folder for one test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qel::test_support {

// A new empty folder under the system's temporary folder with a name of its
// own (tests running at the same time, in this checkout or another, never
// share one), removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();  // throws std::filesystem::filesystem_error when it cannot be made
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::string string() const { return path_.string(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

    // Writes `bytes` to the file `name` in the folder; returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// A fixture whose tests each get a fresh scratch folder, `dir`.
class TempFolderTest : public ::testing::Test {
protected:
    TempFolder dir;
};

}  // namespace qel::test_support

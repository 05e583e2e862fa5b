#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace qel::files {

// A file written beside its final name under a temporary one, which moves to
// the final name in one step once it is complete, so that no reader ever
// finds a part of it under the final name. Removed when dropped uncommitted
// (a failure, an interruption that unwinds).
class TemporaryFile {
public:
    // Creates an empty file ".qel-edits-XXXXXX.part" (X random) in `folder`,
    // with the mode the process's umask gives a new file (0666 less the umask).
    // Throws std::filesystem::filesystem_error naming the folder and errno's text.
    explicit TemporaryFile(const std::filesystem::path& folder);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Stamps the file's modification time (whole seconds).
    void set_modified(std::time_t when);
    // Puts the file's data on disk (fsync), so that a power cut after the
    // commit finds it whole under its final name.
    void sync() const;

    enum class Existing { replace, keep };
    // Gives the file its final name. With Existing::keep a file already there
    // stays and filesystem_error (EEXIST) is thrown; the check and the move
    // are one step where the file system can link files.
    void commit(const std::filesystem::path& final_path, Existing existing);

private:
    std::filesystem::path path_;
    int lock_fd_ = -1;  // open, with a lock on the file, for the object's life
    bool committed_ = false;
};

// Whether `name` is that of a temporary file (".qel-edits-XXXXXX.part").
bool is_temporary_file_name(const std::string& name);

// Removes the temporary files that a run ended by a kill left in `folder`;
// a folder that happens to have such a name is
// none of ours and stays.
void remove_temporary_files(const std::filesystem::path& folder);

// Puts the names in `folder` on disk (fsync of the folder), so that a rename
// or a new file there outlasts a power cut. Throws
// std::filesystem::filesystem_error.
void sync_folder(const std::filesystem::path& folder);

// Removes the temporary files in `folder` that no living TemporaryFile holds
// (each holds a lock on its file, which the kernel drops when its process
// dies), so that another process's file under way is never touched. Files
// that cannot be opened or removed, and a folder that cannot be read, are
// left as they are: this only tidies up.
void remove_stale_temporary_files(const std::filesystem::path& folder);

}  // namespace qel::files

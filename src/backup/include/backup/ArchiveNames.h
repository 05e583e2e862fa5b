#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qel::backup {

// Longest archive file name, in bytes of UTF-8: room under the 255 bytes that
// common file systems allow for the temporary name written beside it.
inline constexpr std::size_t max_archive_name_bytes = 200;

// `text` made safe as (part of) a file name on Linux, Windows and macOS file
// systems, and still readable: path separators, characters that Windows
// refuses (< > : " | ? *), control characters (those of bidirectional text
// too: U+202E and the like) and bytes that are not UTF-8
// become "_"; blanks and dots at either end are dropped (Windows drops them
// at the end, and a leading dot hides a file); cut to at most `max_bytes`
// bytes without splitting a character. May return an empty text.
std::string safe_name_part(std::string_view text, std::size_t max_bytes);

// The archive file name of an edit: "<song title> - <edit name>.zip" made
// safe, with " [<id>]" before ".zip" when `with_id`; never a name that
// Windows reserves for a device (CON, NUL, COM1, ...), never longer than
// max_archive_name_bytes.
std::string archive_file_name(std::string_view song_title, std::string_view edit_name, std::string_view id,
                              bool with_id);

// Two names that name the same file on a file system that ignores case
// (Windows, macOS) have the same key.
std::string name_clash_key(std::string_view file_name);

// One edit of the list, as its archive's name is made from it.
struct NamedEdit {
    std::string id;  // the id's text form
    std::string song_title;
    std::string edit_name;
};

// The archive file name of each edit, by id: readable, unique (also where
// case is ignored) and the same from run to run. An edit keeps the name that
// `earlier` (id -> name, from the last run) gives it while that name is still
// made from its title and edit name; the other edits, in list order, take
// the plain name when it is free and the name with their id otherwise. A
// name in `earlier` is never given to another edit.
std::map<std::string, std::string> assign_archive_names(const std::vector<NamedEdit>& edits,
                                                        const std::map<std::string, std::string>& earlier);

}  // namespace qel::backup

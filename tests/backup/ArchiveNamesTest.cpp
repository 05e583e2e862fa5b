// Archive names of a backup: safe on every common file system, readable,
// distinct and the same from run to run.
#include "backup/ArchiveNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace qel::backup {
namespace {

// What every archive name must be, whatever it was made from.
void expect_safe(const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_LE(name.size(), max_archive_name_bytes);
    EXPECT_EQ(safe_name_part(name, 1000), name) << "already safe: whole characters, nothing refused";
    EXPECT_TRUE(name.ends_with(".zip"));
    for (const unsigned char c : name) {
        EXPECT_FALSE(c < 0x20 || c == 0x7f) << "control character";
        EXPECT_EQ(std::string_view("/\\<>:\"|?*").find(static_cast<char>(c)), std::string_view::npos);
    }
    EXPECT_NE(name.front(), '.');
    EXPECT_NE(name.front(), ' ');
    const std::string stem = name.substr(0, name.size() - 4);
    EXPECT_NE(stem.back(), '.');
    EXPECT_NE(stem.back(), ' ');
    std::string base = name.substr(0, name.find('.'));
    std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "COM1", "LPT9"}) EXPECT_NE(base, device);
}

TEST(ArchiveNames, HostileTitlesAndEditNamesGiveSafeReadableNames) {
    const std::string long_title(300, 'x');
    const std::string long_accented = [] {
        std::string text;
        for (int i = 0; i < 150; ++i) text += "\u00e9";  // two bytes each: a cut must not split one
        return text;
    }();
    struct Case {
        std::string title, edit, expected;
    };
    const Case cases[] = {
        {"Ocean", "Expert", "Ocean - Expert.zip"},
        {"../x", "y", "_x - y.zip"},
        {"a/b", "c\\d", "a_b - c_d.zip"},
        {"CON", "", "_CON.zip"},
        {"", "nul.txt", "_nul.txt.zip"},
        {"com1", "", "_com1.zip"},
        {"a.", "b ", "a - b.zip"},
        {"...", "   ", "edit.zip"},
        {"tab\there", "new\nline\x1b[31m", "tab_here - new_line_[31m.zip"},
        {"C1 \xc2\x9b control", "<>:\"|?*", "C1 _ control - _______.zip"},
        {"bad \xff byte", "x", "bad _ byte - x.zip"},
        {"evil\u202egpj.exe", "\u2066a\u2069\u200f\u061c", "evil_gpj.exe - _a___.zip"},
        {"\u6d77 \u6ce2", "\u2605", "\u6d77 \u6ce2 - \u2605.zip"},
    };
    for (const Case& c : cases) {
        const std::string name = archive_file_name(c.title, c.edit, "7", false);
        EXPECT_EQ(name, c.expected) << c.title << " / " << c.edit;
        expect_safe(name);
    }
    for (const auto& [title, edit] : {std::pair{long_title, std::string("Expert")},
                                      {long_title, long_title},
                                      {long_accented, long_accented},
                                      {std::string("t"), long_title}}) {
        const std::string plain = archive_file_name(title, edit, "123", false);
        const std::string with_id = archive_file_name(title, edit, std::string(300, '9'), true);
        expect_safe(plain);
        expect_safe(with_id);
        EXPECT_NE(plain.find(" - "), std::string::npos) << "both parts keep a share";
        EXPECT_NE(with_id.find(" ["), std::string::npos);
    }
    const std::string cut = archive_file_name(long_title, "Expert", "1", false);
    EXPECT_EQ(cut.size(), max_archive_name_bytes);
    EXPECT_TRUE(cut.ends_with("xxx - Expert.zip")) << cut;
}

TEST(ArchiveNames, ClashesGetTheIdAndNamesStayFromRunToRun) {
    const std::vector<NamedEdit> first_run = {
        {"11", "Song", "Edit"},  {"12", "Song", "Edit"},  // the same names
        {"13", "SONG", "edit"},  // the same file where case is ignored
        {"14", "a/b", "c"},      {"15", "a_b", "c"},  // made the same by making it safe
        {"16", "Other", "Edit"},
    };
    const auto names = assign_archive_names(first_run, {});
    EXPECT_EQ(names.at("11"), "Song - Edit.zip");
    EXPECT_EQ(names.at("12"), "Song - Edit [12].zip");
    EXPECT_EQ(names.at("13"), "SONG - edit [13].zip");
    EXPECT_EQ(names.at("14"), "a_b - c.zip");
    EXPECT_EQ(names.at("15"), "a_b - c [15].zip");
    std::set<std::string> keys;
    for (const auto& [id, name] : names) EXPECT_TRUE(keys.insert(name_clash_key(name)).second) << name;

    // The next run lists a new edit of the same names first, drops edit 11 and
    // renames edit 16: the others keep their names, no name passes to another
    // edit, and the renamed edit's name follows its new name.
    std::vector<NamedEdit> next_run = {{"10", "Song", "Edit"}, {"12", "Song", "Edit"}, {"13", "SONG", "edit"},
                                       {"14", "a/b", "c"},     {"15", "a_b", "c"},     {"16", "Other", "Hard"}};
    const auto next = assign_archive_names(next_run, names);
    for (const char* id : {"12", "13", "14", "15"}) EXPECT_EQ(next.at(id), names.at(id)) << id;
    EXPECT_EQ(next.at("10"), "Song - Edit [10].zip");  // "Song - Edit.zip" is still edit 11's
    EXPECT_EQ(next.at("16"), "Other - Hard.zip");
    EXPECT_EQ(assign_archive_names(next_run, next), next);
}

TEST(ArchiveNames, IdsThatLookAlikeOnceSafeStillGiveDistinctNames) {
    const std::string long_id(100, '4');
    const std::vector<NamedEdit> edits = {
        {"a/1", "S", "E"}, {"a:1", "S", "E"}, {"a?1", "S", "E"}, {long_id + "1", "S", "E"}, {long_id + "2", "S", "E"}};
    const auto names = assign_archive_names(edits, {});
    std::set<std::string> distinct;
    for (const auto& [id, name] : names) {
        expect_safe(name);
        distinct.insert(name_clash_key(name));
    }
    EXPECT_EQ(distinct.size(), edits.size());
}

}  // namespace
}  // namespace qel::backup

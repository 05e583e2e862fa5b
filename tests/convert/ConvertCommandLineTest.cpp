// The command line of qel-convert, the real program: one row per run, its
// arguments and what it must print and exit with, all checked by one test.
#include "ChildProcess.h"
#include "TempFolder.h"
#include "archive/ZipWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qel::convert {
namespace {

namespace fs = std::filesystem;
using test_support::ProcessEnd;

// In arguments and expected texts, "{work}" stands for the run's scratch
// folder and "{fixtures}" for tests/fixtures; runs start in tests/convert/cli.
using MadeBytes = std::string (*)();  // bytes made when the run needs them, not when the table is

struct CliCase {
    std::string name{};
    std::vector<std::pair<std::string, MadeBytes>> files{};  // written to {work} first: name, bytes
    std::vector<std::string> arguments{};
    // 0: success, nothing on stderr unless `err` says otherwise; 1: failure,
    // nothing on stdout and one line on stderr holding every text of
    // `err_has`; 2: a usage mistake, nothing on stdout, the reason on one
    // line and then the pointer to --help.
    int status = 0;
    // diff's and check's statuses instead, as diff(1): 1 the charts differ
    // or have errors or warnings (checked as a success), 2 a failure (checked
    // as status 1 is above).
    bool diff_status = false;
    std::optional<std::string> out{};  // stdout exactly
    std::vector<std::string> out_has{};  // texts stdout holds
    std::string out_matches{};  // a regular expression stdout matches from its start
    std::vector<std::string> err_has{};
    std::optional<std::string> err{};  // stderr exactly
    MadeBytes back_to_qel_gives = nullptr;  // when set: stdout, read back by to-qel, gives exactly this
    std::vector<std::string> same_out_as{};  // when set: stdout is that of a run with these arguments
    std::optional<rlim_t> address_space_limit{};
    bool needs_whole_address_space = false;  // not with sanitizers, which reserve more than any limit
};

void PrintTo(const CliCase& c, std::ostream* out) { *out << c.name; }

const std::string chart1 =
    R"({"noteData":[{"version":1},{"beat":[0,1],"track":0},{"beat":[1,1],"track":1,"len":[2,1]},{"beat":[2,1],"track":2}],"tracks":4})";
const std::string chart2 =
    R"({"noteData":[{"version":1},{"beat":[0,1],"track":0,"mine":true},{"beat":[2,1],"track":4}],"tracks":5})";
const std::string version_pattern = R"(qel-convert \(QEL Tools\) [0-9]+\.[0-9]+[^\n]*\nCopyright)";

std::string repeated(const std::string& text, std::size_t times) {
    std::string all;
    all.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) all += text;
    return all;
}

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Chart data of 2.5 MB, read in pieces of 1 MiB: a note object or a number
// that straddles a piece's end must read as any other, so the way back gives
// the same bytes.
std::string big_chart() {
    return R"({"noteData":[{"version":1},{"beat":[0,1],"track":0})" +
           repeated(R"(,{"beat":[1,4],"track":1},{"beat":[1,4],"track":2})", 50000) + R"(],"tracks":4})";
}

// About 26 MB of rows: more than a few tens of megabytes of address space hold
// once they are read.
std::string big_simfile() {
    return "#NOTES:dance-single::Easy:1::\n" + repeated("1000\n0100\n0010\n0001\n", 1300000) + ";\n";
}

// The first chart of two-charts.sm as an author might have changed it: the
// hold one beat longer, the tap on beat 3 moved to beat 4 and column 3, a
// BPM change at beat 4.
const std::string changed_simfile = R"(#TITLE:Command-line fixture;
#BPMS:0.000=120.000,4.000=150.000;
#NOTES:
     dance-single:
     :
     Easy:
     3:
     :
1000
0200
0000
0000
,
0301
0000
0000
0000
;
)";

// An archive as the export writes it (stored entries) holding `song_sm`.
std::string archive_of(const std::string& song_sm) {
    const test_support::TempFolder folder;
    {
        archive::ZipWriter zip(folder / "song.zip");
        if (!song_sm.empty()) zip.add_entry("song.sm", song_sm);
        zip.add_entry("song.mp3", "ID3");
        zip.add_entry("cdtitle.png", "");
        zip.close();
    }
    return bytes_of(folder / "song.zip");
}

std::vector<CliCase> diff_cases() {
    const std::string two_charts_diff =
        R"({"only_in_a":[{"player":0,"beat":[1,1],"column":1,"kind":"hold head","length":[2,1]},)"
        R"({"player":0,"beat":[3,1],"column":2,"kind":"tap"}],)"
        R"("only_in_b":[{"player":0,"beat":[2,1],"column":4,"kind":"tap"}],)"
        R"("kind_changed":[{"player":0,"beat":[0,1],"column":0,"kind":["tap","mine"]}],)"
        R"("length_changed":[],"measures":[0],"timing_differs":false,)"
        R"("figures":{"a":{"notes":3,"jumps":[0,0],"hands":[0,0],"holds":1,"rolls":0,"mines":0,"measures":1,)"
        R"("breakdown":"No Streams!","breakdown_condensed":"No Streams!","breakdown_folded":"No Streams!",)"
        R"j("breakdown_total":"No Streams!","total_stream":"None (0.0%)","breakdown_density":"No Streams!",)j"
        R"("notes_per_measure":[3],"seconds":1.5,"notes_per_second":[1.5],"peak_nps":1.5},)"
        R"("b":{"notes":1,"jumps":[0,0],"hands":[0,0],"holds":0,"rolls":0,"mines":1,"measures":1,)"
        R"("breakdown":"No Streams!","breakdown_condensed":"No Streams!","breakdown_folded":"No Streams!",)"
        R"j("breakdown_total":"No Streams!","total_stream":"None (0.0%)","breakdown_density":"No Streams!",)j"
        R"("notes_per_measure":[1],"seconds":1.0,"notes_per_second":[0.5],"peak_nps":0.5}}})"
        "\n";
    const std::string changed_diff =
        "A: 3 notes, B: 3 notes; 1 added, 1 removed, 1 changed in 2 measures; timing differs\n"
        "measure 0: 0 added, 1 removed, 1 changed\n"
        "measure 1: 1 added, 0 removed, 0 changed\n";
    return {
        {.name = "diff_same_chart",
         .arguments = {"diff", "two-charts.sm", "two-charts.sm", "--chart", "2"},
         .diff_status = true,
         .out = "The charts are the same: 1 note; timing the same\n"},
        // Chart data gives each hold's tail as a note of its own too, and no timing.
        {.name = "diff_same_chart_as_chart_data",
         .files = {{"chart1.json", [] { return chart1; }}},
         .arguments = {"diff", "two-charts.sm", "{work}/chart1.json"},
         .diff_status = true,
         .out = "The charts are the same: 3 notes; timing not compared\n"},
        // The same notes with another offset: the charts differ in their timing only.
        {.name = "diff_timing_only",
         .arguments = {"diff", "{fixtures}/two-charts.ssc", "two-charts.sm", "--chart", "2"},
         .status = 1,
         .diff_status = true,
         .out = "A: 1 note, B: 1 note; 0 added, 0 removed, 0 changed; timing differs\n"},
        {.name = "diff_changed_chart_in_an_archive",
         .files = {{"changed.zip", [] { return archive_of(changed_simfile); }}},
         .arguments = {"diff", "two-charts.sm", "{work}/changed.zip"},
         .status = 1,
         .diff_status = true,
         .out = changed_diff},
        {.name = "diff_other_chart_json",
         .arguments = {"diff", "two-charts.sm", "two-charts.sm", "--chart-b", "2", "--json"},
         .status = 1,
         .diff_status = true,
         .out = two_charts_diff},
        {.name = "diff_length_changed_json",
         .files = {{"changed.sm", [] { return changed_simfile; }}},
         .arguments = {"diff", "two-charts.sm", "{work}/changed.sm", "--json"},
         .status = 1,
         .diff_status = true,
         .out_has =
             {R"("length_changed":[{"player":0,"beat":[1,1],"column":1,"kind":"hold head","length":[[2,1],[3,1]]}])",
              R"("measures":[0,1],"timing_differs":true)"}},
        // A beat beyond 64 bits (a little after beat 5) is placed in its
        // measure exactly and given as text.
        {.name = "diff_beat_beyond_64_bits",
         .files = {{"big.json",
                    [] {
                        return std::string(R"({"noteData":[{"version":1},{"beat":[0,1],"track":0},)"
                                           R"({"beat":[184467440737095516161,36893488147419103232],"track":1}],)"
                                           R"("tracks":4})");
                    }},
                   {"small.json",
                    [] { return std::string(R"({"noteData":[{"version":1},{"beat":[0,1],"track":0}],"tracks":4})"); }}},
         .arguments = {"diff", "{work}/big.json", "{work}/small.json", "--json"},
         .status = 1,
         .diff_status = true,
         .out_has = {R"("only_in_a":[{"player":0,"beat":["184467440737095516161","36893488147419103232"],)"
                     R"("column":1,"kind":"tap"}])",
                     R"("measures":[1],"timing_differs":null)"}},
        {.name = "diff_missing_file",
         .arguments = {"diff", "two-charts.sm", "nowhere.sm"},
         .status = 2,
         .diff_status = true,
         .err_has = {"nowhere.sm", "cannot open"}},
        {.name = "diff_missing_chart",
         .arguments = {"diff", "two-charts.sm", "two-charts.sm", "--chart-b", "3"},
         .status = 2,
         .diff_status = true,
         .err_has = {"two-charts.sm", "no chart 3"}},
        {.name = "diff_archive_without_a_simfile",
         .files = {{"music-only.zip", [] { return archive_of(""); }}},
         .arguments = {"diff", "{work}/music-only.zip", "two-charts.sm"},
         .status = 2,
         .diff_status = true,
         .err_has = {"music-only.zip", "no entry song.sm"}},
        {.name = "diff_bad_note",
         .arguments = {"diff", "negative-beat.json", "two-charts.sm"},
         .status = 2,
         .diff_status = true,
         .err_has = {"negative-beat.json: the tap at beat -1 column 0 lies before beat 0"}},
        {.name = "stats_archive",
         .files = {{"changed.zip", [] { return archive_of(changed_simfile); }}},
         .arguments = {"stats", "{work}/changed.zip", "--json"},
         .out_has = {R"({"notes":3,"jumps":[0,0],"hands":[0,0],"holds":1,)", R"("measures":2,)"}},
    };
}

// A chart with one fault of each level: a tap inside a hold (line 9), a tail
// without a head (line 10) and a roll, which the service cannot hold (line 11).
const std::string faulty_simfile = R"(#BPMS:0.000=120.000;
#NOTES:
     dance-single:
     :
     Hard:
     9:
     0,0,0,0,0:
2000
1000
3003
0400
,
0300
0000
0000
0000
;
)";

// Two charts of one steps type and difficulty, and a BPM of 0 at beat 8.
const std::string duplicate_simfile =
    "#BPMS:0=120,8=0;\n"
    "#NOTES:dance-single:a:Hard:9:0,0,0,0,0:\n1000\n;\n"
    "#NOTES:dance-single:b:Hard:10:0,0,0,0,0:\n0001\n;\n";

std::vector<CliCase> check_cases() {
    const std::string duplicate_of_1 =
        "warning duplicate-chart (line 5): the chart has the steps type dance-single and the difficulty Hard of chart "
        "1\n";
    const std::string zero_bpm =
        "warning timing measure 2 beat 0: #BPMS gives a BPM of 0 (zero: the game leaves it out)\n";
    return {
        {.name = "check_clean_charts",
         .arguments = {"check", "two-charts.sm", "--all"},
         .diff_status = true,
         .out = "No findings.\n"},
        {.name = "check_clean_chart_data",
         .arguments = {"check", "chart.json"},
         .diff_status = true,
         .out = "No findings.\n"},
        {.name = "check_errors_warnings_and_notes",
         .files = {{"faulty.sm", [] { return faulty_simfile; }}},
         .arguments = {"check", "{work}/faulty.sm"},
         .status = 1,
         .diff_status = true,
         .out =
             "error note-in-hold measure 0 beat 1 (line 9): a tap on column 0 while its hold from measure 0 beat 0 is "
             "active\n"
             "warning lone-tail measure 0 beat 2 (line 10): a tail on column 3 has no hold or roll head before it\n"
             "note service-drops measure 0 beat 3 (line 11): 1 roll is left out: the service's chart data has no "
             "rolls\n"},
        {.name = "check_json",
         .files = {{"faulty.sm", [] { return faulty_simfile; }}},
         .arguments = {"check", "{work}/faulty.sm", "--json"},
         .status = 1,
         .diff_status = true,
         .out = R"([{"chart":1,"code":"note-in-hold","level":"error","measure":0,"beat":[1,1],"line":9,)"
                R"("sentence":"a tap on column 0 while its hold from measure 0 beat 0 is active"},)"
                R"({"chart":1,"code":"lone-tail","level":"warning","measure":0,"beat":[2,1],"line":10,)"
                R"("sentence":"a tail on column 3 has no hold or roll head before it"},)"
                R"({"chart":1,"code":"service-drops","level":"note","measure":0,"beat":[3,1],"line":11,)"
                R"("sentence":"1 roll is left out: the service's chart data has no rolls"}])"
                "\n"},
        // Notes alone are no reason to fail.
        {.name = "check_notes_only",
         .files = {{"roll.sm",
                    [] { return std::string("#BPMS:0=120;\n#NOTES:dance-single::Hard:9::\n4000\n3000\n;\n"); }}},
         .arguments = {"check", "{work}/roll.sm"},
         .diff_status = true,
         .out = "note service-drops measure 0 beat 0 (line 3): 1 roll is left out: the service's chart data has no "
                "rolls\n"},
        // The file's timing first, then each chart's findings, named.
        {.name = "check_every_chart",
         .files = {{"two.sm", [] { return duplicate_simfile; }}},
         .arguments = {"check", "{work}/two.sm", "--all"},
         .status = 1,
         .diff_status = true,
         .out = zero_bpm +
                "chart 1: warning duplicate-chart (line 2): the chart has the steps type dance-single and the "
                "difficulty Hard of chart 2\n"
                "chart 2: " +
                duplicate_of_1},
        {.name = "check_one_chart",
         .files = {{"two.sm", [] { return duplicate_simfile; }}},
         .arguments = {"check", "{work}/two.sm", "--chart", "2"},
         .status = 1,
         .diff_status = true,
         .out = zero_bpm + duplicate_of_1},
        {.name = "check_archive",
         .files = {{"changed.zip", [] { return archive_of(changed_simfile); }}},
         .arguments = {"check", "{work}/changed.zip", "--json"},
         .diff_status = true,
         .out = "[]\n"},
        {.name = "check_missing_file",
         .arguments = {"check", "nowhere.sm"},
         .status = 2,
         .diff_status = true,
         .err_has = {"nowhere.sm", "cannot open"}},
        {.name = "check_unreadable_chart",
         .arguments = {"check", "{fixtures}/first-chart-unreadable.sm", "--all"},
         .status = 2,
         .diff_status = true,
         .err_has = {"first-chart-unreadable.sm:", "cannot be read"}},
        {.name = "check_unreadable_timing",
         .files = {{"fast.sm", [] { return std::string("#BPMS:0=fast;\n#NOTES:dance-single::Hard:9::\n1000\n;\n"); }}},
         .arguments = {"check", "{work}/fast.sm"},
         .status = 2,
         .diff_status = true,
         .err_has = {"fast.sm: #BPMS"}},
    };
}

std::vector<CliCase> usage_mistakes() {
    const std::vector<std::vector<std::string>> lines = {{},
                                                         {"to-qel"},
                                                         {"convert", "x.sm"},
                                                         {"to-qel", "two-charts.sm", "--chart", "0"},
                                                         {"to-sm", "chart.json", "--meter", "1"},
                                                         {"to-qel", "two-charts.sm", "--bogus"},
                                                         {"to-qel", "two-charts.sm", "--chart"},
                                                         {"--bogus"},
                                                         {"stats"},
                                                         {"stats", "two-charts.sm", "--meter", "1"},
                                                         {"to-qel", "two-charts.sm", "--json"},
                                                         {"stats", "a.sm", "b.sm"},
                                                         {"diff", "a.sm"},
                                                         {"diff", "a.sm", "b.sm", "c.sm"},
                                                         {"diff", "a.sm", "b.sm", "--chart-b", "0"},
                                                         {"stats", "a.sm", "--chart-b", "2"},
                                                         {"check"},
                                                         {"check", "a.sm", "--all", "--chart", "2"},
                                                         {"check", "a.sm", "--meter", "1"},
                                                         {"stats", "a.sm", "--all"}};
    std::vector<CliCase> cases;
    for (const auto& arguments : lines) {
        CliCase c;
        c.name = "bad_command_line_" + std::to_string(cases.size() + 1);
        c.arguments = arguments;
        c.status = 2;
        cases.push_back(c);
    }
    return cases;
}

std::vector<CliCase> all_cases() {
    const std::string one_style[] = {"--meter", "1", "--style", "single"};
    const auto to_sm = [&](const std::string& file) {
        std::vector<std::string> arguments{"to-sm", file};
        arguments.insert(arguments.end(), std::begin(one_style), std::end(one_style));
        return arguments;
    };
    std::vector<CliCase> cases = {
        {.name = "first_chart", .arguments = {"to-qel", "two-charts.sm"}, .out = chart1 + "\n"},
        {.name = "chosen_chart", .arguments = {"to-qel", "two-charts.sm", "--chart", "2"}, .out = chart2 + "\n"},
        {.name = "to_sm_and_back",
         .arguments = {"to-sm", "chart.json", "--meter", "7", "--style", "Double"},
         .out_has = {"#NOTES:", "qel-Double:", "7:", "&"},
         .back_to_qel_gives = [] { return bytes_of(fs::path(QEL_CLI_DATA_DIR) / "chart.json"); }},
        {.name = "help",
         .arguments = {"--help"},
         .out_has = {"to-qel FILE.sm [--chart N]", "to-sm CHART.json --meter M --style S",
                     "stats FILE [--chart N] [--json] [--feet]", "diff A B [--chart N] [--chart-b M] [--json]"}},
        // GNU style: program, package and version on the first line, to stdout.
        {.name = "version", .arguments = {"--version"}, .out_matches = version_pattern},
        {.name = "version_after_a_command",
         .arguments = {"to-qel", "two-charts.sm", "--version"},
         .out_matches = version_pattern},
        {.name = "missing_file",
         .arguments = {"to-qel", "nowhere.sm"},
         .status = 1,
         .err_has = {"nowhere.sm", "cannot open"}},
        {.name = "missing_chart_data_file",
         .arguments = to_sm("nowhere.json"),
         .status = 1,
         .err_has = {"nowhere.json", "cannot open"}},
        {.name = "big_chart_data",
         .files = {{"cli-big-chart.json", big_chart}},
         .arguments = to_sm("{work}/cli-big-chart.json"),
         .back_to_qel_gives = [] { return big_chart() + "\n"; }},
        {.name = "bad_json", .arguments = to_sm("bad.json"), .status = 1, .err_has = {"bad.json", "not valid JSON"}},
        {.name = "chart_data_error",
         .arguments = to_sm("missing-tracks.json"),
         .status = 1,
         .err_has = {"missing-tracks.json", "missing \"tracks\""}},
        {.name = "chart_data_refused_by_the_sm_writer",
         .arguments = to_sm("negative-beat.json"),
         .status = 1,
         .err_has = {"negative-beat.json: note data:", "before beat 0"}},
        // Nested far deeper than any chart data: refused with a reason, not a crash.
        {.name = "deeply_nested_json",
         .files = {{"deep.json",
                    [] {
                        return R"({"noteData":[{},{"beat":)" + std::string(100000, '[') + "1" +
                               std::string(100000, ']') + R"(,"track":0}],"tracks":4})";
                    }}},
         .arguments = to_sm("{work}/deep.json"),
         .status = 1,
         .err_has = {"deep.json", "nested deeper than 256 levels"}},
        // A few bytes that would ask for a gigabyte of SM text.
        {.name = "huge_note_data",
         .files = {{"wide.json", [] { return std::string(R"({"noteData":[{"version":1}],"tracks":250000000})"); }}},
         .arguments = to_sm("{work}/wide.json"),
         .status = 1,
         .err_has = {"wide.json", "more than 64 MiB"}},
        {.name = "missing_chart",
         .arguments = {"to-qel", "two-charts.sm", "--chart", "3"},
         .status = 1,
         .err_has = {"two-charts.sm", "no chart 3"}},
        {.name = "no_chart",
         .arguments = {"to-qel", "no-chart.sm"},
         .status = 1,
         .err_has = {"no-chart.sm", "no chart"}},
        // The same notes read from .ssc and from .sm give the same chart data.
        {.name = "ssc_file",
         .arguments = {"to-qel", "{fixtures}/two-charts.ssc"},
         .same_out_as = {"to-qel", "{fixtures}/two-charts.sm"}},
        {.name = "ssc_file_chosen_chart",
         .arguments = {"to-qel", "{fixtures}/two-charts.ssc", "--chart", "2"},
         .out = chart2 + "\n"},
        // Chart 1 is cut short by a ';': an error, never chart 2 instead.
        {.name = "unreadable_chart",
         .arguments = {"to-qel", "{fixtures}/first-chart-unreadable.sm"},
         .status = 1,
         .err_has = {"first-chart-unreadable.sm:4: chart 1 cannot be read"}},
        {.name = "unreadable_chart_the_next_one_read",
         .arguments = {"to-qel", "{fixtures}/first-chart-unreadable.sm", "--chart", "2"},
         .out = R"({"noteData":[{"version":1},{"beat":[0,1],"track":3}],"tracks":4})"
                "\n"},
        {.name = "wide_rows",
         .arguments = {"to-qel", "{fixtures}/wide-rows.sm"},
         .out = R"({"noteData":[{"version":1},{"beat":[0,1],"track":0},{"beat":[2,1],"track":1}],"tracks":4})"
                "\n",
         .err = "qel-convert: warning: {fixtures}/wide-rows.sm:10: 3 notes lie beyond the 4 columns of the steps type "
                "\"dance-single\" and are left out (the first on this line)\n"},
        {.name = "not_a_file",  // would never end if it were read
         .arguments = {"to-qel", "/dev/zero"},
         .status = 1,
         .err_has = {"/dev/zero", "not a regular file"}},
        {.name = "not_a_file_but_a_folder", .arguments = {"to-qel", "."}, .status = 1, .err_has = {"is a folder"}},
        {.name = "not_a_file_for_to_sm",
         .arguments = to_sm("/dev/zero"),
         .status = 1,
         .err_has = {"/dev/zero", "not a regular file"}},
        // Chart 1 at 120 BPM: a tap on beat 0, a hold from beat 1 to 3 and a
        // tap on beat 3; the hold's tail ends the chart at 1.5 s.
        {.name = "stats_text",
         .arguments = {"stats", "two-charts.sm"},
         .out = "notes:               3\n"
                "jumps:               0\n"
                "hands:               0\n"
                "holds:               1\n"
                "rolls:               0\n"
                "mines:               0\n"
                "measures:            1\n"
                "breakdown:           No Streams!\n"
                "breakdown condensed: No Streams!\n"
                "breakdown folded:    No Streams!\n"
                "breakdown total:     No Streams!\n"
                "total stream:        None (0.0%)\n"
                "breakdown density:   No Streams!\n"
                "seconds:             1.500\n"
                "peak nps:            1.500\n"
                "notes per measure:   3\n"
                "notes per second:    1.500\n"
                "crossovers:           0\n"
                "footswitches:         0\n"
                "sideswitches:         0\n"
                "jacks:                0\n"
                "doublesteps:          0\n"
                "brackets:             0\n"
                "holdswitches:         0\n"
                "candles:              0 left, 0 right\n"
                "unmarked doublesteps: 0\n"
                "missed footswitches:  0\n"
                "ambiguous:            0\n"
                "impossible rows:      0\n"},
        // Chart 1 again with the feet: left, the right on the hold head,
        // the left on Up while the right holds Down.
        {.name = "stats_feet_json",
         .arguments = {"stats", "two-charts.sm", "--json", "--feet"},
         .out_has =
             {R"("tech":{"crossovers":0,"footswitches":0,"sideswitches":0,"jacks":0,"doublesteps":0,"brackets":0,)"
              R"("holdswitches":0,"candles":[0,0],"unmarked_doublesteps":0,"missed_footswitches":0,"ambiguous":0,)"
              R"("impossible_rows":0},"feet":"L... .R.. ..L.","row_beats":"0 1 3"})"
              "\n"}},
        {.name = "stats_json",
         .arguments = {"stats", "two-charts.sm", "--json", "--chart", "2"},
         .out = R"({"notes":1,"jumps":[0,0],"hands":[0,0],"holds":0,"rolls":0,"mines":1,"measures":1,)"
                R"("breakdown":"No Streams!","breakdown_condensed":"No Streams!","breakdown_folded":"No Streams!",)"
                R"j("breakdown_total":"No Streams!","total_stream":"None (0.0%)","breakdown_density":"No Streams!",)j"
                R"("notes_per_measure":[1],"seconds":1.0,"notes_per_second":[0.5],)"
                R"("peak_nps":0.5,"tech":null})"
                "\n"},
        // A couple chart is placed per player: each half steps L D R D L
        // (two crossovers), the second half two beats later; pump charts
        // have no placement.
        {.name = "stats_couple_per_player",
         .files = {{"couple.sm",
                    [] {
                        return std::string("#BPMS:0=120;\n#NOTES:dance-couple::Hard:5::\n") +
                               "10000000\n01000000\n00010000\n01001000\n10000100\n00000001\n00000100\n00001000\n;\n";
                    }}},
         .arguments = {"stats", "{work}/couple.sm", "--feet"},
         .out_has = {"crossovers:           2 (player 1), 2 (player 2)\n",
                     "candles:              0 left, 0 right (player 1); 0 left, 0 right (player 2)\n",
                     "feet:                 L... .R.. ...L .R.. L... (player 1), L... .R.. ...L .R.. L... (player 2)\n",
                     "row beats:            0 0.5 1 1.5 2 (player 1), 1.5 2 2.5 3 3.5 (player 2)\n"}},
        {.name = "stats_couple_per_player_json",
         .files = {{"couple.sm",
                    [] {
                        return std::string("#BPMS:0=120;\n#NOTES:dance-couple::Hard:5::\n") +
                               "10000000\n01000000\n00010000\n01001000\n10000100\n00000001\n00000100\n00001000\n;\n";
                    }}},
         .arguments = {"stats", "{work}/couple.sm", "--json", "--feet"},
         .out_has =
             {R"("tech":{"crossovers":2,)", R"("tech_second_player":{"crossovers":2,)",
              R"("feet":"L... .R.. ...L .R.. L...","row_beats":"0 0.5 1 1.5 2",)",
              R"("feet_second_player":"L... .R.. ...L .R.. L...","row_beats_second_player":"1.5 2 2.5 3 3.5"})"}},
        {.name = "stats_pump_has_no_placement",
         .arguments = {"stats", "two-charts.sm", "--chart", "2"},
         .out_has = {"notes per second:    0.500\nfoot placement: none for pump-single\n"}},
        // Chart data has no timing: no figures in seconds. It has a second
        // player, so jumps and hands are given per player.
        {.name = "stats_chart_data",
         .arguments = {"stats", "chart.json"},
         .out = "notes:               3\n"
                "jumps:               0 (player 1), 0 (player 2)\n"
                "hands:               0 (player 1), 0 (player 2)\n"
                "holds:               1\n"
                "rolls:               0\n"
                "mines:               1\n"
                "measures:            1\n"
                "breakdown:           No Streams!\n"
                "breakdown condensed: No Streams!\n"
                "breakdown folded:    No Streams!\n"
                "breakdown total:     No Streams!\n"
                "total stream:        None (0.0%)\n"
                "breakdown density:   No Streams!\n"
                "notes per measure:   3\n"
                "foot placement: none without timing\n"},
        {.name = "stats_chart_data_json",
         .arguments = {"stats", "chart.json", "--json"},
         .out = R"({"notes":3,"jumps":[0,0],"hands":[0,0],"holds":1,"rolls":0,"mines":1,"measures":1,)"
                R"("breakdown":"No Streams!","breakdown_condensed":"No Streams!","breakdown_folded":"No Streams!",)"
                R"j("breakdown_total":"No Streams!","total_stream":"None (0.0%)","breakdown_density":"No Streams!",)j"
                R"("notes_per_measure":[3],"tech":null})"
                "\n"},
        // A couple chart: each row is a tap for each player, no jump. Stream
        // in measures 0-1 and 3, one measure between; the two empty measures
        // that end the note text are a break in the total stream.
        {.name = "stats_couple_breakdown_levels",
         .files = {{"couple.sm",
                    [] {
                        const std::string stream = repeated("10001000\n", 16) + ",\n";
                        const std::string empty = "00000000\n,\n";
                        return "#NOTES:dance-couple::Hard:9::\n" + stream + stream + empty + stream + empty +
                               "00000000\n;\n";
                    }}},
         .arguments = {"stats", "{work}/couple.sm", "--json"},
         .out =
             R"({"notes":96,"jumps":[0,0],"hands":[0,0],"holds":0,"rolls":0,"mines":0,"measures":4,)"
             R"("breakdown":"2-1","breakdown_condensed":"2-1","breakdown_folded":"4*","breakdown_total":"3 Total",)"
             R"j("total_stream":"3/5 (60.0%)","breakdown_density":"2 1","notes_per_measure":[32,32,0,32],"tech":null})j"
             "\n"},
        {.name = "stats_bad_timing",
         .files = {{"bad-bpms.sm",
                    [] { return std::string("#BPMS:0=120,4=fast;\n#NOTES:dance-single::Easy:1::1000\n;\n"); }}},
         .arguments = {"stats", "{work}/bad-bpms.sm"},
         .status = 1,
         .err_has = {"bad-bpms.sm: #BPMS: entry 2 (\"4=fast\"): \"fast\" is not a decimal number"}},
        // ssc-timing.ssc at 120 BPM, beat 0 at 1 s, one tap a beat: the delay
        // of 10 s before beat 4, the stop of 2 s after beat 8, the warp over
        // beats 12-15 (not hit, no time) and the fakes on beats 20-21 (not
        // hit): 18 notes, the last (beat 23) at 22.5 s.
        {.name = "stats_ssc_song_timing",
         .arguments = {"stats", "{fixtures}/ssc-timing.ssc", "--json"},
         .out_has = {R"({"notes":18,)", R"("notes_per_measure":[4,4,4,0,4,2],"seconds":22.5,)",
                     R"("notes_per_second":[2.0,0.333,1.0,0.0,2.0,1.0],"peak_nps":2.0,"tech":{)"}},
        // Chart 2 has BPMs of its own (60) and nothing else: none of the
        // song's delays, warps and fakes, its offset inherited (beat 7 at 8 s).
        {.name = "stats_ssc_own_timing_inherits_the_offset",
         .arguments = {"stats", "{fixtures}/ssc-timing.ssc", "--json", "--chart", "2"},
         .out_has = {R"("notes":8,)", R"("seconds":8.0,)"}},
        // Chart 3 gives its own offset (0); its negative BPM and stop are left
        // out: beat 7 at 3.5 s.
        {.name = "stats_ssc_own_offset_negatives_left_out",
         .arguments = {"stats", "{fixtures}/ssc-timing.ssc", "--json", "--chart", "3"},
         .out_has = {R"("notes":8,)", R"("seconds":3.5,)"}},
        // Before version 0.70 a warp gives its end beat (beats 2-3 passed
        // over, beat 4 at 2 s) and a chart's own timing is not read.
        {.name = "stats_ssc_before_0_70",
         .files = {{"old.ssc",
                    [] {
                        return std::string(
                            "#VERSION:0.56;\n#BPMS:0=60;\n#WARPS:2=4;\n#NOTEDATA:;\n#STEPSTYPE:dance-single;\n"
                            "#BPMS:0=30;\n#NOTES:\n1000\n1000\n1000\n1000\n,\n1000\n;\n");
                    }}},
         .arguments = {"stats", "{work}/old.ssc", "--json"},
         .out_has = {R"("notes":3,)", R"("seconds":2.0,)"}},
        {.name = "stats_ssc_bad_own_timing",
         .files = {{"bad-own.ssc",
                    [] {
                        return std::string(
                            "#VERSION:0.83;\n#BPMS:0=60;\n#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#BPMS:0=fast;\n"
                            "#NOTES:1000;\n");
                    }}},
         .arguments = {"stats", "{work}/bad-own.ssc"},
         .status = 1,
         .err_has = {"bad-own.ssc: chart 1's own #BPMS: entry 1 (\"0=fast\"): \"fast\" is not a decimal number"}},
        // In an SM file the last #BPMS counts, and the last of #STOPS and
        // #FREEZES: beat 2 at 60 BPM after a stop of 1 s.
        {.name = "stats_sm_last_timing_tags",
         .files = {{"last-tags.sm",
                    [] {
                        return std::string(
                            "#BPMS:0=30;\n#STOPS:1=5;\n#BPMS:0=60;\n#FREEZES:1=1;\n"
                            "#NOTES:dance-single::Easy:1::\n1000\n0000\n1000\n0000\n;\n");
                    }}},
         .arguments = {"stats", "{work}/last-tags.sm", "--json"},
         .out_has = {R"("seconds":3.0,)"}},
        {.name = "stats_bad_note",
         .arguments = {"stats", "negative-beat.json", "--json"},
         .status = 1,
         .err_has = {"negative-beat.json: the tap at beat -1 column 0 lies before beat 0"}},
        {.name = "stats_second_chart_of_chart_data",
         .arguments = {"stats", "chart.json", "--chart", "2"},
         .status = 1,
         .err_has = {"chart.json: chart data holds one chart, there is no chart 2"}},
        {.name = "stats_missing_chart",
         .arguments = {"stats", "two-charts.sm", "--chart", "3"},
         .status = 1,
         .err_has = {"two-charts.sm", "no chart 3"}},
        {.name = "stats_bad_json",
         .arguments = {"stats", "bad.json"},
         .status = 1,
         .err_has = {"bad.json", "not valid JSON"}},
        {.name = "stats_missing_file",
         .arguments = {"stats", "nowhere.sm"},
         .status = 1,
         .err_has = {"nowhere.sm", "cannot open"}},
    };
    for (const rlim_t kib : {30000, 60000}) {
        cases.push_back({.name = "out_of_memory_" + std::to_string(kib) + "_kib",
                         .files = {{"cli-big.sm", big_simfile}},
                         .arguments = {"to-qel", "{work}/cli-big.sm"},
                         .status = 1,
                         .err_has = {"cli-big.sm: not enough memory to read"},
                         .address_space_limit = kib * 1024,
                         .needs_whole_address_space = true});
    }
    for (CliCase& c : diff_cases()) cases.push_back(std::move(c));
    for (CliCase& c : check_cases()) cases.push_back(std::move(c));
    for (CliCase& c : usage_mistakes()) cases.push_back(std::move(c));
    return cases;
}

std::string with_folders(std::string text, const fs::path& work) {
    for (const auto& [name, folder] : {std::pair<std::string, std::string>{"{work}", work.string()},
                                       std::pair<std::string, std::string>{"{fixtures}", QEL_FIXTURE_DIR}})
        for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), folder);
    return text;
}

class ConvertCommandLineTest : public ::testing::TestWithParam<CliCase> {
protected:
    ProcessEnd run(const std::vector<std::string>& arguments, std::optional<rlim_t> address_space_limit = {}) {
        test_support::ProcessLaunch launch;
        launch.program = QEL_CONVERT_PROGRAM;
        for (const std::string& argument : arguments) launch.arguments.push_back(with_folders(argument, work_));
        launch.folder = QEL_CLI_DATA_DIR;
        launch.address_space_limit = address_space_limit;
        return test_support::run_process(launch);
    }

    test_support::TempFolder work_;
};

TEST_P(ConvertCommandLineTest, PrintsAndExitsAsTheRowSays) {
    const CliCase& c = GetParam();
#ifdef QEL_SANITIZED
    if (c.needs_whole_address_space) GTEST_SKIP() << "sanitizers reserve more address space than the limit";
#endif
    for (const auto& [name, make] : c.files) work_.write(name, make());
    const ProcessEnd done = run(c.arguments, c.address_space_limit);
    std::string told = "arguments:";
    for (const std::string& argument : c.arguments) told += " '" + argument + "'";
    told += "\nstdout:\n" + done.out + "\nstderr:\n" + done.err;
    ASSERT_EQ(done.exit_status, c.status) << told;
    // How the run ended: 0 success, 1 failure, 2 usage mistake.
    const int ending = c.diff_status ? (c.status == 2 ? 1 : 0) : c.status;
    if (ending == 0) {
        EXPECT_EQ(done.err, with_folders(c.err.value_or(""), work_));
    } else {
        EXPECT_EQ(done.out, "");
        if (ending == 1) {
            EXPECT_TRUE(done.err.ends_with('\n') && done.err.find('\n') == done.err.size() - 1)
                << "not one error line: " << done.err;
        } else {
            EXPECT_TRUE(std::regex_match(
                done.err, std::regex("qel-convert: [^\n]+\nTry 'qel-convert --help' for more information\\.\n")))
                << done.err;
        }
    }
    for (const std::string& text : c.err_has) {
        EXPECT_NE(done.err.find(text), std::string::npos) << text << "\n" << told;
    }
    if (c.out) {
        EXPECT_EQ(done.out, *c.out);
    }
    for (const std::string& text : c.out_has) {
        EXPECT_NE(done.out.find(text), std::string::npos) << text << "\n" << told;
    }
    if (!c.out_matches.empty()) {
        EXPECT_TRUE(std::regex_search(done.out, std::regex("^" + c.out_matches))) << c.out_matches << "\n" << told;
    }
    if (!c.same_out_as.empty()) {
        const ProcessEnd reference = run(c.same_out_as);
        EXPECT_EQ(reference.exit_status, 0) << reference.err;
        EXPECT_EQ(done.out, reference.out);
    }
    if (c.back_to_qel_gives) {
        const std::string expected = c.back_to_qel_gives();
        work_.write("back.sm", done.out);
        const ProcessEnd back = run({"to-qel", "{work}/back.sm"});
        EXPECT_EQ(back.exit_status, 0) << back.err;
        EXPECT_EQ(back.err, "");
        EXPECT_TRUE(back.out == expected)
            << "the way back gave " << back.out.size() << " bytes, not " << expected.size() << ":\n"
            << back.out.substr(0, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(QelConvert, ConvertCommandLineTest, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<CliCase>& info) { return info.param.name; });

#ifdef QEL_CORPUS_DIR
// Every chart of every corpus file (.sm and .ssc) gives its figures, those
// in seconds finite and within a day; the only failures allowed are a chart
// the reader cannot read (as to-qel) and the end of the file's charts.
TEST(ConvertCorpusCommandLineTest, StatsGivesTheFiguresOfEveryChartOfTheCorpus) {
    std::size_t charts = 0;
    for (const auto& entry : fs::directory_iterator(QEL_CORPUS_DIR)) {
        if (entry.path().extension() != ".sm" && entry.path().extension() != ".ssc") continue;
        for (int number = 1; number <= 100; ++number) {
            test_support::ProcessLaunch launch;
            launch.program = QEL_CONVERT_PROGRAM;
            launch.arguments = {"stats", entry.path().string(), "--chart", std::to_string(number), "--json"};
            const ProcessEnd done = test_support::run_process(launch);
            if (done.exit_status == 1 &&
                std::regex_search(done.err, std::regex("no chart( " + std::to_string(number) + ")?\n$")))
                break;
            if (done.exit_status == 1 &&
                done.err.find("chart " + std::to_string(number) + " cannot be read") != std::string::npos)
                continue;
            SCOPED_TRACE(entry.path().string() + " chart " + std::to_string(number));
            ASSERT_EQ(done.exit_status, 0) << done.err;
            EXPECT_EQ(done.err, "");
            const auto figures = nlohmann::json::parse(done.out);
            EXPECT_EQ(figures.at("measures"), figures.at("notes_per_measure").size()) << done.out;
            if (figures.contains("seconds")) {
                // JSON has no infinity: a value that is not finite is written as null.
                ASSERT_TRUE(figures.at("seconds").is_number()) << done.out;
                EXPECT_LT(std::abs(figures.at("seconds").get<double>()), 86400.0) << done.out;
                EXPECT_TRUE(figures.at("peak_nps").is_number()) << done.out;
            }
            ++charts;
        }
    }
    EXPECT_GE(charts, 100u) << "charts of the corpus read";
}
#endif

}  // namespace
}  // namespace qel::convert

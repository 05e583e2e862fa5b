// The command line of qel-render (and of qel-convert render), the real
// programs: one row per run, its arguments and what it must print, write and
// exit with, all checked by one test.
#include "ChildProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qel::drawing {
namespace {

namespace fs = std::filesystem;
using test_support::ProcessEnd;

// In arguments, "{work}" stands for the run's scratch folder; runs start in
// tests/convert/cli.
struct RenderCase {
    std::string name{};
    std::vector<std::pair<std::string, std::string>> files{};  // written to {work} first: name, bytes
    bool through_convert = false;  // run as qel-convert render ARGUMENTS
    std::vector<std::string> arguments{};
    // 0: nothing on stderr, nothing on stdout unless `out_matches` is set;
    // else nothing on stdout, a first error line holding every text of
    // `err_has`, and no file written to {work}.
    int status = 0;
    std::vector<std::string> err_has{};
    bool points_to_help = false;  // stderr says "Try 'qel-render --help'"
    std::string out_matches{};  // a regular expression found in stdout
    std::string png{};  // a PNG of a sane size written to {work}/png
    std::string svg{};  // an SVG drawing of the fixture's chart, of a sane size, written to {work}/svg
    // qel-render, run with the same arguments but writing elsewhere, draws
    // the same bytes as `png`.
    bool same_png_as_qel_render = false;
};

void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.name; }

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string with_work(std::string text, const fs::path& work) {
    for (std::size_t at; (at = text.find("{work}")) != std::string::npos;) text.replace(at, 6, work.string());
    return text;
}

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

bool sane_size(std::uint64_t width, std::uint64_t height) {
    return width >= 300 && height >= 200 && width <= 8000 && height <= 8000;
}

// A PNG image (by its signature) whose header gives a sane width and height.
void expect_sane_png(const fs::path& path) {
    const std::string bytes = bytes_of(path);
    ASSERT_GE(bytes.size(), 24u) << path;
    ASSERT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n") << path << " is not a PNG image";
    const std::uint32_t width = big_endian(bytes, 16), height = big_endian(bytes, 20);
    EXPECT_TRUE(sane_size(width, height)) << path << ": " << width << " x " << height << " pixels";
}

void expect_sane_svg(const fs::path& path) {
    const std::string svg = bytes_of(path);
    EXPECT_TRUE(svg.starts_with("<?xml") && svg.find("<title>Command-line fixture</title>") != std::string::npos)
        << "not an SVG drawing of the chart:\n"
        << svg.substr(0, 2000);
    std::smatch view_box;
    ASSERT_TRUE(std::regex_search(svg, view_box, std::regex(R"re(viewBox="0 0 ([0-9]+) ([0-9]+)")re"))) << "no size";
    EXPECT_TRUE(sane_size(std::stoull(view_box[1]), std::stoull(view_box[2]))) << view_box[0];
    // The notes are drawn as paths, not as images pasted in.
    EXPECT_EQ(svg.find("<image"), std::string::npos) << "an image in the SVG drawing";
}

std::vector<RenderCase> all_cases() {
    std::vector<RenderCase> cases = {
        // The second chart of a simfile, by qel-render and by qel-convert
        // render: the same image.
        {.name = "png", .arguments = {"two-charts.sm", "--chart", "2", "-o", "{work}/chart.png"}, .png = "chart.png"},
        {.name = "png_through_qel_convert",
         .through_convert = true,
         .arguments = {"two-charts.sm", "--chart", "2", "-o", "{work}/again.PNG"},
         .png = "again.PNG",
         .same_png_as_qel_render = true},
        {.name = "svg", .arguments = {"two-charts.sm", "-o", "{work}/chart.svg"}, .svg = "chart.svg"},
        {.name = "png_without_feet",
         .arguments = {"two-charts.sm", "--no-feet", "-o", "{work}/chart.png"},
         .png = "chart.png"},
        {.name = "chart_data", .arguments = {"chart.json", "-o", "{work}/chart.png"}, .png = "chart.png"},
        // One chart drawn against another: B's title on the drawing, either
        // chart of a file picked.
        {.name = "diff_svg",
         .arguments = {"--diff", "chart.json", "two-charts.sm", "-o", "{work}/diff.svg"},
         .svg = "diff.svg"},
        {.name = "diff_png_of_two_charts_of_one_file",
         .arguments = {"--diff", "two-charts.sm", "two-charts.sm", "--chart", "1", "--chart-b", "2", "-o",
                       "{work}/diff.png"},
         .png = "diff.png"},
        {.name = "diff_missing_first_file",
         .arguments = {"--diff", "nowhere.sm", "two-charts.sm", "-o", "{work}/x.png"},
         .status = 1,
         .err_has = {"qel-render: nowhere.sm: cannot open"}},
        // A note half a million beats in: far beyond the pixels an image may have.
        {.name = "refused",
         .files = {{"long.json", R"({"noteData":[{"version":1},{"beat":[500000,1],"track":0}],"tracks":4})"}},
         .arguments = {"{work}/long.json", "-o", "{work}/long.png"},
         .status = 1,
         .err_has = {"long.json: chart 1 (125001 measures) would need an image of", "more than the 64 megapixels"}},
        {.name = "missing_file",
         .arguments = {"nowhere.sm", "-o", "{work}/x.png"},
         .status = 1,
         .err_has = {"qel-render: nowhere.sm: cannot open"}},
        {.name = "missing_chart",
         .arguments = {"two-charts.sm", "--chart", "3", "-o", "{work}/x.png"},
         .status = 1,
         .err_has = {"two-charts.sm", "chart 3"}},
        {.name = "bad_json",
         .arguments = {"bad.json", "-o", "{work}/x.png"},
         .status = 1,
         .err_has = {"bad.json: not valid JSON"}},
        {.name = "bad_chart_data",
         .arguments = {"negative-beat.json", "-o", "{work}/x.svg"},
         .status = 1,
         .err_has = {"negative-beat.json"}},
        {.name = "no_folder_for_the_image",
         .arguments = {"two-charts.sm", "-o", "{work}/no/such/folder/x.png"},
         .status = 1,
         .err_has = {"no/such/folder/x.png: cannot write the image"}},
        {.name = "help",
         .arguments = {"--help"},
         .out_matches = R"(qel-render FILE \[--chart N\] \[--no-feet\] -o OUT\.png\|OUT\.svg)"},
        {.name = "version", .arguments = {"--version"}, .out_matches = R"(^qel-render \(QEL Tools\) [0-9]+\.[0-9]+)"},
    };
    // The command line: exit status 2 and a pointer to --help.
    const std::vector<std::vector<std::string>> usage_mistakes = {{"two-charts.sm", "-o", "x.jpg"},
                                                                  {"two-charts.sm"},
                                                                  {"-o", "x.png"},
                                                                  {"two-charts.sm", "--chart", "0", "-o", "x.png"},
                                                                  {"--diff", "two-charts.sm", "-o", "x.png"},
                                                                  {"two-charts.sm", "--chart-b", "2", "-o", "x.png"}};
    for (std::size_t i = 0; i < usage_mistakes.size(); ++i) {
        cases.push_back({.name = "bad_command_line_" + std::to_string(i + 1),
                         .arguments = usage_mistakes[i],
                         .status = 2,
                         .err_has = {"qel-render: "},
                         .points_to_help = true});
    }
    return cases;
}

ProcessEnd render(bool through_convert, const std::vector<std::string>& arguments, const fs::path& work) {
    test_support::ProcessLaunch launch;
    launch.program = through_convert ? QEL_CONVERT_PROGRAM : QEL_RENDER_PROGRAM;
    if (through_convert) launch.arguments.push_back("render");
    for (const std::string& argument : arguments) launch.arguments.push_back(with_work(argument, work));
    launch.folder = QEL_CLI_DATA_DIR;
    return test_support::run_process(launch);
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class RenderCommandLineTest : public ::testing::TestWithParam<RenderCase> {
protected:
    test_support::TempFolder work_;
};

TEST_P(RenderCommandLineTest, PrintsWritesAndExitsAsTheRowSays) {
    const RenderCase& c = GetParam();
    std::vector<std::string> written;
    for (const auto& [name, bytes] : c.files) written.push_back(work_.write(name, bytes).filename());
    std::sort(written.begin(), written.end());
    const ProcessEnd done = render(c.through_convert, c.arguments, work_);
    std::string told = "arguments:";
    for (const std::string& argument : c.arguments) told += " '" + argument + "'";
    told += "\nstdout:\n" + done.out + "\nstderr:\n" + done.err;
    ASSERT_EQ(done.exit_status, c.status) << told;
    if (c.status == 0) {
        EXPECT_EQ(done.err, "");
        if (c.out_matches.empty()) {
            EXPECT_EQ(done.out, "");
        } else {
            EXPECT_TRUE(std::regex_search(done.out, std::regex(c.out_matches))) << c.out_matches << "\n" << told;
        }
    } else {
        EXPECT_EQ(done.out, "");
        const std::string first_line = done.err.substr(0, done.err.find('\n'));
        for (const std::string& text : c.err_has) {
            EXPECT_NE(first_line.find(text), std::string::npos) << text << "\n" << told;
        }
        EXPECT_EQ(names_in(work_), written) << "a failed render left files behind";
    }
    if (c.points_to_help) {
        EXPECT_NE(done.err.find("Try 'qel-render --help'"), std::string::npos) << told;
    }
    if (!c.png.empty()) expect_sane_png(work_ / c.png);
    if (!c.svg.empty()) expect_sane_svg(work_ / c.svg);
    if (c.same_png_as_qel_render) {
        std::vector<std::string> arguments = c.arguments;
        arguments.back() = "{work}/reference.png";
        const ProcessEnd reference = render(false, arguments, work_);
        ASSERT_EQ(reference.exit_status, 0) << reference.err;
        EXPECT_TRUE(bytes_of(work_ / "reference.png") == bytes_of(work_ / c.png))
            << "qel-convert render drew another image than qel-render";
    }
}

INSTANTIATE_TEST_SUITE_P(QelRender, RenderCommandLineTest, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<RenderCase>& info) { return info.param.name; });

#ifdef QEL_CORPUS_DIR
// The first chart of every corpus file is drawn, unless the reader cannot
// read it (then qel-convert says the same).
TEST(RenderCorpusCommandLineTest, TheFirstChartOfEveryCorpusFileIsDrawn) {
    const test_support::TempFolder work;
    std::size_t files = 0, drawn = 0;
    for (const auto& entry : fs::directory_iterator(QEL_CORPUS_DIR)) {
        if (entry.path().extension() != ".sm") continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        const fs::path image = work / (entry.path().stem().string() + ".png");
        const ProcessEnd done = render(false, {entry.path().string(), "-o", image.string()}, work);
        if (done.exit_status == 1 && done.err.find("chart 1 cannot be read") != std::string::npos) {
            test_support::ProcessLaunch convert;
            convert.program = QEL_CONVERT_PROGRAM;
            convert.arguments = {"to-qel", entry.path().string()};
            const ProcessEnd converted = test_support::run_process(convert);
            EXPECT_EQ(converted.exit_status, 1);
            EXPECT_EQ(converted.out, "");
            EXPECT_NE(converted.err.substr(0, converted.err.find('\n')).find("chart 1 cannot be read"),
                      std::string::npos)
                << converted.err;
            continue;
        }
        ASSERT_EQ(done.exit_status, 0) << done.err;
        EXPECT_EQ(done.out + done.err, "");
        expect_sane_png(image);
        fs::remove(image);
        ++drawn;
    }
    EXPECT_GE(drawn + 1, files) << "one file has no chart that can be read; " << drawn << " of " << files << " drawn";
}
#endif

}  // namespace
}  // namespace qel::drawing

// Every chart of every real .sm file of the corpus opens in the chart viewer:
// its chart data (as the import would send it) read from a chart view reply,
// the figures counted and the viewer shown and painted; and every file opens
// from disk with each of its charts, counted as its chart data is.
#include "app/ChartViewer.h"
#include "app/ViewedChart.h"
#include "convert/SmToQel.h"
#include "files/FileReading.h"
#include "service/Replies.h"
#include "simfile/SimfileError.h"
#include "simfile/SimfileReader.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace qel::app::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

std::vector<fs::path> corpus_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(QEL_CORPUS_DIR))
        if (entry.path().extension() == ".sm") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Notes a player hits or avoids in the chart data: every entry after the
// version record, mines apart.
std::pair<std::int64_t, std::int64_t> notes_and_mines(const ordered_json& chart_data) {
    std::int64_t notes = 0, mines = 0;
    const ordered_json& entries = chart_data.at("noteData");
    for (std::size_t index = 1; index < entries.size(); ++index)
        ++(entries[index].value("mine", false) ? mines : notes);
    return {notes, mines};
}

// The service's style of an SM steps type: "dance-double" is "double".
std::string style_of(const simfile::SmChart& chart) {
    const std::size_t dash = chart.steps_type.rfind('-');
    return dash == std::string::npos ? chart.steps_type : chart.steps_type.substr(dash + 1);
}

TEST(ViewerCorpus, EveryChartOfEveryFileOpensInTheViewer) {
    const std::vector<fs::path> files = corpus_files();
    ASSERT_FALSE(files.empty()) << "no .sm files in " << QEL_CORPUS_DIR;
    int files_opened = 0;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        simfile::SmSimfile simfile;
        try {
            simfile = simfile::read_simfile(files::read_file_bytes(path), path.filename().string());
        } catch (const simfile::SimfileError&) {
            continue;  // a file with no chart the reader takes: nothing to view
        }
        for (std::size_t index = 0; index < simfile.charts.size(); ++index) {
            SCOPED_TRACE("chart " + std::to_string(index + 1));
            const ordered_json chart_data = ordered_json::parse(convert::convert_sm_to_qel_text(simfile.charts[index]));
            const ordered_json reply = {
                {"chart", {{"edit_filename", "Corpus"}, {"edit_style", style_of(simfile.charts[index])}, {"meter", 1}}},
                {"song", {{"title", path.stem().string()}, {"subtitle", ""}, {"artist", "Corpus"}}},
                {"chart_data", chart_data}};
            ViewedChart viewed = read_viewed_chart(service::read_chart_view(reply.dump()));
            const auto [notes, mines] = notes_and_mines(chart_data);
            EXPECT_EQ(viewed.figures.notes + viewed.figures.mines, notes + mines);
            EXPECT_EQ(viewed.figures.mines, mines);
            ChartViewer viewer(std::move(viewed), nullptr);
            viewer.resize(1280, 1024);
            EXPECT_FALSE(viewer.grab().toImage().isNull());
        }
        files_opened += simfile.charts.empty() ? 0 : 1;
    }
    EXPECT_GE(files_opened, static_cast<int>(files.size()) - 1) << "one file has no chart the reader takes";
}

TEST(ViewerCorpus, EveryFileOpensFromDiskWithEachChartCountedAsItsChartData) {
    int files_opened = 0;
    for (const fs::path& path : corpus_files()) {
        SCOPED_TRACE(path.filename().string());
        simfile::SmSimfile simfile;
        try {
            simfile = simfile::read_simfile(files::read_file_bytes(path), path.filename().string());
        } catch (const simfile::SimfileError&) {
            continue;
        }
        if (simfile.charts.empty()) continue;
        std::vector<std::string> warnings;
        std::vector<ViewedChart> charts = read_viewed_charts(QString::fromStdString(path.string()), warnings);
        ASSERT_EQ(charts.size(), simfile.charts.size());
        for (std::size_t index = 0; index < charts.size(); ++index) {
            SCOPED_TRACE("chart " + std::to_string(index + 1));
            const auto [notes, mines] =
                notes_and_mines(ordered_json::parse(convert::convert_sm_to_qel_text(simfile.charts[index])));
            // The chart data leaves out what the service cannot hold (rolls,
            // lifts, fakes, keysounds): never more notes than the file.
            EXPECT_GE(charts[index].figures.notes + charts[index].figures.mines, notes + mines);
            EXPECT_EQ(charts[index].figures.mines, mines);
            EXPECT_EQ(charts[index].chart_number, simfile.charts[index].position);
            EXPECT_EQ(charts[index].style, QString::fromStdString(simfile.charts[index].steps_type));
        }
        ChartViewer viewer(std::move(charts), nullptr);
        viewer.resize(1280, 1024);
        EXPECT_FALSE(viewer.grab().toImage().isNull());
        ++files_opened;
    }
    EXPECT_GE(files_opened, static_cast<int>(corpus_files().size()) - 1) << "one file has no chart the reader takes";
}

}  // namespace
}  // namespace qel::app::test

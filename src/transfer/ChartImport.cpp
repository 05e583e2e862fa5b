#include "transfer/ChartImport.h"

#include "archive/ZipReader.h"
#include "convert/ChartDataReader.h"
#include "convert/SmToQel.h"
#include "editlist/CaseMapping.h"
#include "figures/ChartFigures.h"
#include "files/FileReading.h"
#include "simfile/SimfileError.h"
#include "simfile/SimfileReader.h"
#include "simfile/StepsTypes.h"

#include <new>
#include <stdexcept>

namespace qel::transfer {
namespace {

simfile::SmSimfile read_simfile_or_archive(const std::filesystem::path& path) {
    if (!archive::is_zip_file(path)) return simfile::read_simfile_file(path);
    const archive::ZipReader archive(path);
    return simfile::read_simfile(archive.read_entry("song.sm"), path.string() + "/song.sm");
}

// The chosen chart converted, with its steps type, difficulty and meter; the
// chart data is not read back here (the window's import sends it as it is).
ChartToImport convert_chosen_chart(const std::filesystem::path& path, int chart_number,
                                   const simfile::WarningSink& warn) {
    const std::string name = path.string();
    try {
        const simfile::SmSimfile sim = read_simfile_or_archive(path);
        const simfile::SmChart& chart = simfile::select_chart(sim, chart_number, name);
        convert::ConvertedChart converted = convert::convert_sm_to_qel(chart, warn);
        ChartToImport result;
        result.chart_number = chart_number;
        result.steps_type = chart.steps_type;
        result.difficulty = chart.difficulty;
        result.meter = chart.meter;
        result.columns = converted.columns;
        result.left_out = converted.left_out;
        result.chart_data = std::move(converted.chart_data);
        return result;
    } catch (const std::bad_alloc&) {
        throw simfile::SimfileError(name, 0, "not enough memory to read and convert the file");
    }
}

}  // namespace

std::string chart_data_from_simfile(const std::filesystem::path& path, const simfile::WarningSink& warn) {
    return chart_data_from_simfile(path, 1, warn);
}

std::string chart_data_from_simfile(const std::filesystem::path& path, int chart_number,
                                    const simfile::WarningSink& warn) {
    ChartToImport chart = convert_chosen_chart(path, chart_number, warn);
    if (!chart.left_out.none() && warn) warn(chart.left_out.warning());
    return std::move(chart.chart_data);
}

ChartToImport read_chart_to_import(const std::filesystem::path& path, int chart_number,
                                   const simfile::WarningSink& warn) {
    ChartToImport chart = convert_chosen_chart(path, chart_number, warn);
    try {
        const convert::ChartDataNotes notes = convert::read_chart_data(chart.chart_data);
        chart.empty = notes.notes.empty();
        chart.notes = chart.empty ? 0 : figures::chart_figures(notes.notes, nullptr).notes;
    } catch (const std::bad_alloc&) {
        throw simfile::SimfileError(path.string(), 0, "not enough memory to read and convert the file");
    }
    return chart;
}

ChartToImport chart_data_to_import(std::string_view chart_data_text, const std::string& name) {
    try {
        convert::ChartDataNotes read = convert::read_chart_data(chart_data_text);
        ChartToImport chart;
        chart.empty = read.notes.empty();
        chart.notes = chart.empty ? 0 : figures::chart_figures(read.notes, nullptr).notes;
        convert::ConvertedChart converted = convert::convert_notes_to_qel(std::move(read.notes), read.tracks);
        chart.columns = converted.columns;
        chart.left_out = converted.left_out;
        chart.chart_data = std::move(converted.chart_data);
        return chart;
    } catch (const std::exception& failure) {
        // A note before beat 0, a distance too large to write, text that is
        // not chart data: each named with the file.
        throw std::runtime_error(name + ": " + failure.what());
    }
}

std::int64_t chart_data_notes(std::string_view chart_data_text) {
    const convert::ChartDataNotes notes = convert::read_chart_data(chart_data_text);
    return notes.notes.empty() ? 0 : figures::chart_figures(notes.notes, nullptr).notes;
}

std::optional<int> style_columns(std::string_view edit_style) {
    if (const auto columns = simfile::steps_type_columns(edit_style)) return columns;
    return simfile::steps_type_columns("dance-" + std::string(edit_style));
}

std::optional<std::string> chart_misfit(const ChartToImport& chart, std::string_view edit_style) {
    if (chart.empty) return "the chart has no notes";
    const std::optional<int> columns = style_columns(edit_style);
    if (columns && *columns != chart.columns)
        return "the chart has " + std::to_string(chart.columns) + " columns but the edit's style " +
               editlist::capitalised(edit_style) + " has " + std::to_string(*columns);
    return std::nullopt;
}

}  // namespace qel::transfer

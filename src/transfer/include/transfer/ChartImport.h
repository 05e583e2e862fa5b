#pragma once

#include "convert/LeftOutNotes.h"
#include "simfile/WarningSink.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qel::transfer {

// Reads the simfile (SM or SSC) at `path` and converts its first chart, the
// first chart parameter in the file, to chart data as compact JSON text, to
// be sent as it is; further charts are ignored. Throws files::FileError
// naming the file when it cannot be read, and simfile::SimfileError naming
// the file (and the line where one applies) when it cannot be parsed, holds no
// chart, its first chart cannot be read (never another chart instead), or
// memory runs out. Warnings about notes that are left out go to `warn`: notes
// beyond the chart's columns, and one line (LeftOutNotes::warning) for the
// kinds that chart data has no place for.
std::string chart_data_from_simfile(const std::filesystem::path& path,
                                    const simfile::WarningSink& warn = simfile::stderr_warnings());

// The same with the `chart_number`-th chart of the file (from 1, in file
// order, charts that cannot be read counted too) instead of the first.
std::string chart_data_from_simfile(const std::filesystem::path& path, int chart_number,
                                    const simfile::WarningSink& warn);

// A chart read and converted for an import, with what a user is shown
// before it replaces an edit's steps.
struct ChartToImport {
    std::string chart_data;  // compact JSON text, sent as it is
    int chart_number = 1;
    std::string steps_type, difficulty, meter;  // as the chart gives them
    int columns = 0;
    std::int64_t notes = 0;  // chart_data_notes of the chart data
    bool empty = false;  // the chart data holds no note at all (not even a mine)
    convert::LeftOutNotes left_out;
};

// chart_data_from_simfile's reading of the `chart_number`-th chart, where
// `path` may also be an archive as the export writes it (a ZIP file, told by
// its first bytes), whose "song.sm" is read. `warn` gets only the warnings
// about notes beyond the chart's columns; the kinds left out are counted in
// `left_out`. Throws as chart_data_from_simfile, and archive::ZipError
// naming the archive when its song.sm cannot be read.
ChartToImport read_chart_to_import(const std::filesystem::path& path, int chart_number,
                                   const simfile::WarningSink& warn);

// The chart of chart data text (a chart data file's bytes; `name` names it in
// errors) for an import: its notes read and written again as the import
// writes chart data, so that what is sent has the import's form whatever the
// text's spacing and member order. No steps type, difficulty or meter. Throws
// std::runtime_error "<name>: <reason>" for chart data that cannot be read.
ChartToImport chart_data_to_import(std::string_view chart_data_text, const std::string& name);

// The notes of chart data text as the chart figures count them (taps, holds;
// no mines): the number a user is shown of an edit's chart.
std::int64_t chart_data_notes(std::string_view chart_data_text);

// The number of columns of an edit's style ("single" 4, "double" 8, and the
// others of the dance game; any case), or of a style named as a steps type
// ("pump-single"); nullopt for a style not known.
std::optional<int> style_columns(std::string_view edit_style);

// Why `chart` does not fit an edit of style `edit_style` (as the service
// gives it): "the chart has no notes", or "the chart has 8 columns but the
// edit's style Single has 4"; nullopt when it fits. A style not known fits
// any number of columns.
std::optional<std::string> chart_misfit(const ChartToImport& chart, std::string_view edit_style);

}  // namespace qel::transfer

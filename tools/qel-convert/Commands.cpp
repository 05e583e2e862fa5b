#include "Commands.h"

#include "RegularFileBuffer.h"

#include "convert/QelToSm.h"
#include "convert/SmToQel.h"
#include "simfile/FileReading.h"
#include "simfile/RegularFile.h"
#include "simfile/SimfileError.h"
#include "simfile/SmSimfile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <istream>
#include <new>

namespace qel::tools {

namespace {

using convert::ordered_json;

CommandError file_error(const std::string& path, const std::string& reason) {
    return CommandError(path + ": " + reason);
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the
// rest says where and what.
std::string without_exception_tag(const std::string& message) {
    const auto end_of_tag = message.find("] ");
    return message.starts_with("[json.exception.") && end_of_tag != std::string::npos ? message.substr(end_of_tag + 2)
                                                                                      : message;
}

// Runs `command`, turning every failure into a CommandError that names the
// file (the reader's messages already do, with the line where one applies;
// the writer's do not).
template <class Command>
CommandOutput naming_the_file(const std::string& path, Command command) {
    try {
        return command();
    } catch (const CommandError&) {
        throw;
    } catch (const simfile::SimfileError& e) {
        const std::string message = e.what();
        throw message.starts_with(path + ":") ? CommandError(message) : file_error(path, message);
    } catch (const convert::ChartDataSyntaxError& e) {
        throw file_error(path, "not valid JSON: " + without_exception_tag(e.what()));
    } catch (const std::bad_alloc&) {
        throw file_error(path, "not enough memory to read and convert the file");
    } catch (const std::exception& e) {
        throw file_error(path, e.what());
    }
}

// All digits (that fit 64 bits) is a number, anything else a text; either way
// the meter reaches the SM file as the same digits.
ordered_json meter_json(const std::string& meter) {
    std::uint64_t number = 0;
    const char* end = meter.data() + meter.size();
    const bool digits_only =
        !meter.empty() && std::all_of(meter.begin(), meter.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits_only && std::from_chars(meter.data(), end, number).ptr == end) {
        return number;
    }
    return meter;
}

}  // namespace

CommandOutput sm_file_to_qel(const std::string& path, int chart_number) {
    return naming_the_file(path, [&] {
        CommandOutput output;
        const auto collect = [&output](const std::string& warning) { output.warnings.push_back(warning); };
        const simfile::SmSimfile simfile = simfile::read_simfile(simfile::read_file_bytes(path), path);
        output.text = convert::convert_sm_to_qel_text(simfile::select_chart(simfile, chart_number, path), collect);
        output.text += '\n';
        return output;
    });
}

CommandOutput qel_file_to_sm(const std::string& path, const std::string& meter, const std::string& style) {
    return naming_the_file(path, [&] {
        CommandOutput output;
        const auto collect = [&output, &path](const std::string& warning) {
            output.warnings.push_back(path + ": " + warning);
        };
        simfile::SmSimfile simfile;
        {
            // Read piece by piece: the file's text is never held whole.
            simfile::RegularFile file(path);
            RegularFileBuffer pieces(file);
            std::istream text(&pieces);
            text.exceptions(std::ios::badbit);  // a failed read throws its own error, not a stream failure
            simfile.charts.push_back(convert::convert_qel_text_to_sm(text, meter_json(meter), style, collect));
        }
        output.text = simfile::write_simfile(simfile);
        return output;
    });
}

}  // namespace qel::tools

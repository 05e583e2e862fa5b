#include "Commands.h"

#include "convert/ChartDataReader.h"
#include "convert/Conversions.h"
#include "simfile/SimfileError.h"
#include "simfile/SmSimfile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>

namespace qel::tools {

namespace {

using convert::ordered_json;

CommandError file_error(const std::string& path, const std::string& reason) {
    return CommandError(path + ": " + reason);
}

// Read in one piece when the size is known (a regular file), so that the
// bytes are not copied while a buffer grows.
std::ifstream open_file(const std::string& path, std::ios::openmode mode = std::ios::binary) {
    std::ifstream in(path, mode);
    if (!in) {
        throw file_error(path, std::string("cannot open: ") + std::strerror(errno));
    }
    return in;
}

std::string read_file(const std::string& path) {
    std::ifstream in = open_file(path, std::ios::binary | std::ios::ate);
    std::string bytes;
    const std::streamoff size = in.tellg();
    if (size >= 0 && in.seekg(0)) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), size);
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (in.gcount() == size && in.peek() == std::char_traits<char>::eof()) return bytes;
        in.clear();
    }
    std::ostringstream rest;  // a stream without a size, or a file that grew
    rest << in.rdbuf();
    if (in.bad()) {
        throw file_error(path, "cannot read");
    }
    return bytes + std::move(rest).str();
}

const simfile::SmChart& pick_chart(const simfile::SmSimfile& simfile, const std::string& path, int chart_number) {
    const auto count = simfile.charts.size();
    if (count == 0) {
        throw file_error(path, "has no chart");
    }
    if (static_cast<std::size_t>(chart_number) > count) {
        throw file_error(path, "has " + std::to_string(count) + (count == 1 ? " chart" : " charts") + ", no chart " +
                                   std::to_string(chart_number));
    }
    return simfile.charts[static_cast<std::size_t>(chart_number) - 1];
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the
// rest says where and what.
std::string without_exception_tag(const std::string& message) {
    const auto end_of_tag = message.find("] ");
    return message.starts_with("[json.exception.") && end_of_tag != std::string::npos ? message.substr(end_of_tag + 2)
                                                                                      : message;
}

// Failures other than the conversion's own, in the words a user needs.
[[noreturn]] void rethrow_as_command_error(const std::string& path) {
    try {
        throw;
    } catch (const CommandError&) {
        throw;
    } catch (const convert::ChartDataSyntaxError& e) {
        throw file_error(path, "not valid JSON: " + without_exception_tag(e.what()));
    } catch (const std::bad_alloc&) {
        throw file_error(path, "not enough memory to convert this file");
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
    try {
        const simfile::SmSimfile simfile = simfile::read_simfile(read_file(path), path);
        std::string text = convert::convert_sm_to_qel_text(pick_chart(simfile, path, chart_number));
        text += '\n';
        return CommandOutput{std::move(text), {}};
    } catch (const simfile::SimfileError& e) {
        throw CommandError(e.what());  // already names the file and the line
    } catch (...) {
        rethrow_as_command_error(path);
    }
}

CommandOutput qel_file_to_sm(const std::string& path, const std::string& meter, const std::string& style) {
    CommandOutput output;
    try {
        const auto collect = [&output, &path](const std::string& warning) {
            output.warnings.push_back(path + ": " + warning);
        };
        simfile::SmSimfile simfile;
        // The chart data is read in one streaming pass, piece by piece.
        std::ifstream in = open_file(path);
        simfile.charts.push_back(convert::convert_qel_text_to_sm(in, meter_json(meter), style, collect));
        if (in.bad()) throw file_error(path, "cannot read");
        output.text = simfile::write_simfile(simfile);
    } catch (...) {
        rethrow_as_command_error(path);
    }
    return output;
}

}  // namespace qel::tools

/*
 * Turns a failure met while handling an input file into a CommandError, with the file's path in
 * front where the message lacks it. rethrow_naming_the_file throws the current exception again to
 * learn its type, and file_error builds the new text. The first handler that fits wins, so the
 * specific types must stay above std::exception.
 */
#include "chart-input/CommandError.h"

#include "convert/ChartDataReader.h"
#include "files/FileError.h"
#include "simfile/SimfileError.h"

#include <exception>
#include <new>

namespace qel::tools {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the
// rest says where and what.
std::string without_exception_tag(const std::string& message) {
    const auto end_of_tag = message.find("] ");
    // A message without the tag, or with no "] " after it, comes back whole.
    return message.starts_with("[json.exception.") && end_of_tag != std::string::npos ? message.substr(end_of_tag + 2)
                                                                                      : message;
}

}  // namespace

CommandError file_error(const std::string& path, const std::string& reason) {
    return CommandError(path + ": " + reason);
}

void rethrow_naming_the_file(const std::string& path) {
    try {
        throw;
    } catch (const CommandError&) {
        throw;
    } catch (const files::FileError& e) {
        // For the path "a.sm", the message "a.sm:12: bad" is kept, while "cannot read" becomes
        // "a.sm: cannot read".
        const std::string message = e.what();
        throw message.starts_with(path + ":") ? CommandError(message) : file_error(path, message);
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

}  // namespace qel::tools

#include "simfile/SmSimfile.h"

#include "simfile/SimfileError.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qel::simfile {

namespace {

std::string upper(std::string_view key) {
    std::string result(key);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

}  // namespace

void SmSimfile::set_property(const std::string& key, const std::string& value) {
    const auto [it, inserted] = index_.try_emplace(upper(key), properties_.size());
    if (inserted) {
        properties_.emplace_back(key, value);
    } else {
        properties_[it->second].second = value;
    }
}

std::optional<std::string> SmSimfile::property(std::string_view key) const {
    const auto it = index_.find(upper(key));
    if (it == index_.end()) return std::nullopt;
    return properties_[it->second].second;
}

SmSimfile read_simfile_file(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw SimfileError(name, 0, "is a folder, not an SM file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SimfileError(name, 0, std::string("cannot open the file: ") + std::strerror(errno));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw SimfileError(name, 0, "cannot read the file");
    return read_simfile(buffer.view(), name);
}

}  // namespace qel::simfile

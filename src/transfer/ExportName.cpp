#include "transfer/ExportName.h"

#include "service/ReplyRecord.h"

#include <algorithm>

namespace qel::transfer {

std::string proposed_export_name(const nlohmann::ordered_json& chart_record) {
    const service::ReplyRecord chart(chart_record, "chart view", "the \"chart\" record");
    std::string name = chart.shown_text("edit_filename");
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; }, '_');
    if (name == "." || name == "..") name = "_" + name;
    return name;
}

std::string with_zip_extension(std::string name) {
    if (name.find('.') == std::string::npos) name += ".zip";
    return name;
}

}  // namespace qel::transfer

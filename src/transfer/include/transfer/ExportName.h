#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace qel::transfer {

// The file name an export proposes for an edit: the chart view's `chart`
// record's `edit_filename` as the edit list shows it (ReplyRecord::shown_text) with
// every "/" and NUL as "_", so that the name stays in the folder it is saved
// in, and "." or ".." preceded by "_". Throws service::ReplyError when the
// member is missing or neither a text nor a number.
std::string proposed_export_name(const nlohmann::ordered_json& chart_record);

// `name` as a save dialog with the default extension ".zip" completes it:
// ".zip" appended when the name has no "." at all.
std::string with_zip_extension(std::string name);

}  // namespace qel::transfer

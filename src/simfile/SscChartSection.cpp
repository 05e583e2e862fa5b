/*
 * Gathers one SSC chart from its parameters: add_key fills fields and timing tags until add_notes
 * takes the note data, and finish then moves the chart out or says why there is none.
 */
#include "SscChartSection.h"

#include "TextDecoding.h"

#include <set>
#include <utility>

namespace qel::simfile {

namespace {

std::string first_value(const MsdParameter& parameter) {
    if (parameter.components.size() < 2) return {};
    return decode_text(trim_component(parameter.components[1]));
}

// Matches exactly, so the key must already be upper case.
bool is_timing_tag(const std::string& upper_key) {
    static const std::set<std::string> tags = {"OFFSET",     "BPMS",   "STOPS",  "DELAYS",  "WARPS", "TIMESIGNATURES",
                                               "TICKCOUNTS", "COMBOS", "SPEEDS", "SCROLLS", "FAKES", "LABELS"};
    return tags.contains(upper_key);
}

}  // namespace

SscChartSection::SscChartSection(std::string source_name, int position, int line) : line_(line) {
    chart_.source_name = std::move(source_name);
    chart_.position = position;
    chart_.ssc = true;
}

void SscChartSection::add_key(const std::string& upper_key, const MsdParameter& parameter) {
    if (has_notes_) return;
    std::string* field = nullptr;
    if (upper_key == "STEPSTYPE") field = &chart_.steps_type;
    if (upper_key == "DESCRIPTION") field = &chart_.description;
    if (upper_key == "DIFFICULTY") field = &chart_.difficulty;
    if (upper_key == "METER") field = &chart_.meter;
    if (upper_key == "RADARVALUES") field = &chart_.radar_values;
    // A repeated key overwrites even with an empty value: a later `#METER;` clears the meter read
    // before it.
    if (field != nullptr) *field = first_value(parameter);
    if (is_timing_tag(upper_key)) chart_.timing_tags[upper_key] = first_value(parameter);
}

void SscChartSection::add_notes(MsdParameter& parameter) {
    if (has_notes_) return;
    has_notes_ = true;
    auto& components = parameter.components;
    if (components.size() < 2) {  // `#NOTES;`: a chart without note data
        // There is no value component to give a line, so the parameter's own line is used.
        chart_.note_data_line = parameter.line;
        return;
    }
    // The move takes the text out of the caller's parameter, which must not be read for it
    // afterwards.
    chart_.note_data = std::move(components[1].text);  // raw; read on demand by read_note_data
    decode_text_in_place(chart_.note_data);
    chart_.note_data_line = components[1].line;
}

std::variant<SmChart, UnreadableChart> SscChartSection::finish() && {
    if (!has_notes_) {
        return UnreadableChart{chart_.position, line_, "the #NOTEDATA section of this chart has no #NOTES"};
    }
    // A member is not moved implicitly on return; without std::move the whole note data would be
    // copied.
    return std::move(chart_);
}

}  // namespace qel::simfile

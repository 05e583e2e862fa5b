#pragma once

// A song record's timing as the SM header texts that hold it.

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>

namespace qel::timing {

// The texts of #BPMS, #STOPS and #OFFSET (in seconds).
struct TimingTexts {
    std::string bpms;
    std::string stops;
    std::string offset_seconds;
};

// The song record's members that hold its timing.
inline constexpr const char* bpms_member = "timing_bpms";
inline constexpr const char* stops_member = "timing_stops";
inline constexpr const char* offset_member = "timing_offset_ms";

// Gives the song record's member of a name; throws, as its caller words it,
// when there is none.
using SongMember = std::function<const nlohmann::ordered_json&(const char* name)>;

// The song record's "timing_bpms" and "timing_stops" (a text as it is, any
// other JSON value as its JSON text, as the export has always written them)
// and "timing_offset_ms" (milliseconds, turned into seconds by
// offset_ms_to_seconds: Offset.h), read in that order through `member`.
// Throws what `member` throws, and std::invalid_argument for an offset that is
// not a number.
TimingTexts song_timing_texts(const SongMember& member);

}  // namespace qel::timing

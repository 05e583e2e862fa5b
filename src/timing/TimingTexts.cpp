#include "timing/TimingTexts.h"

#include "timing/Offset.h"

#include <nlohmann/json.hpp>

namespace qel::timing {

namespace {

std::string text_of(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

TimingTexts song_timing_texts(const SongMember& member) {
    TimingTexts texts;
    texts.bpms = text_of(member(bpms_member));
    texts.stops = text_of(member(stops_member));
    texts.offset_seconds = offset_ms_to_seconds(member(offset_member));
    return texts;
}

}  // namespace qel::timing

#include "transfer/ChartExport.h"

#include "archive/ZipWriter.h"
#include "convert/Conversions.h"
#include "convert/Offset.h"
#include "service/QelService.h"

#include <stdexcept>

namespace qel::transfer {

namespace {

// Header values are written as they come: a text unchanged, anything else
// (a number, say) as its JSON text.
std::string property_text(const ordered_json& record, const char* member) {
    const ordered_json& value = record.at(member);
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string media_path(const ordered_json& song, const char* member) {
    const ordered_json& value = song.at(member);
    if (!value.is_string()) {
        throw std::invalid_argument(std::string("the song's \"") + member + "\" path is not text");
    }
    return value.get<std::string>();
}

}  // namespace

simfile::SmSimfile make_export_simfile(const ordered_json& song, const ordered_json& chart,
                                       const ordered_json& chart_data) {
    simfile::SmSimfile sim;
    sim.set_property("TITLE", property_text(song, "title"));
    sim.set_property("SUBTITLE", property_text(song, "subtitle"));
    sim.set_property("ARTIST", property_text(song, "artist"));
    sim.set_property("GENRE", property_text(song, "genre"));
    sim.set_property("BPMS", property_text(song, "timing_bpms"));
    sim.set_property("STOPS", property_text(song, "timing_stops"));
    sim.set_property("OFFSET", convert::offset_ms_to_seconds(song.at("timing_offset_ms")));
    sim.set_property("MUSIC", "song.mp3");
    sim.set_property("CDTITLE", "cdtitle.png");

    const ordered_json& style = chart.at("edit_style");
    if (!style.is_string()) throw std::invalid_argument("the edit's \"edit_style\" is not text");
    sim.charts.push_back(convert::convert_qel_to_sm(chart_data, chart.at("meter"), style.get<std::string>()));
    return sim;
}

void write_export_archive(const std::filesystem::path& path, const simfile::SmSimfile& sim, const ordered_json& song,
                          service::QelService& service, const service::RequestHooks& hooks) {
    archive::ZipWriter zip(path);
    zip.add_entry("song.sm", simfile::write_simfile(sim));
    // Each body is downloaded whole before its entry is added, so a download
    // that fails half-way leaves no half entry, and is released before the next.
    zip.add_entry("song.mp3", service.download_media(media_path(song, "music"), hooks));
    zip.add_entry("cdtitle.png", service.download_media(media_path(song, "cover"), hooks));
    zip.close();
}

}  // namespace qel::transfer

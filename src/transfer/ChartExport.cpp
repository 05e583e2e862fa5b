#include "transfer/ChartExport.h"

#include "archive/MediaBody.h"
#include "archive/ZipWriter.h"
#include "convert/QelToSm.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "simfile/SimfileWriter.h"
#include "timing/TimingTexts.h"

#include <stdexcept>

namespace qel::transfer {

namespace {

// Header values are written as they come: a text unchanged, anything else
// (a number, say) as its JSON text.
std::string property_text(const service::ReplyRecord& record, const char* member) {
    const ordered_json& value = record.at(member);
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Closes the archive after `failure` ended the export early; a close that
// fails too is reported with the first failure instead of being swallowed.
void close_after(archive::ZipWriter& zip, const std::exception& failure) {
    try {
        zip.close();
    } catch (const archive::ZipError& error) {
        throw archive::ZipError(std::string(failure.what()) + "; then " + error.what());
    }
}

// The export archive's entries in their order: "song.sm", then the music and
// the cover, each added by `add_media`.
template <typename AddMedia>
void write_entries(const std::filesystem::path& path, const simfile::SmSimfile& sim, AddMedia&& add_media,
                   const archive::WriteFunction& write = {}) {
    archive::ZipWriter zip(path, write);
    try {
        zip.add_entry("song.sm", simfile::write_simfile(sim));
        add_media(zip, "song.mp3", "music");
        add_media(zip, "cdtitle.png", "cover");
    } catch (const std::exception& failure) {
        close_after(zip, failure);
        throw;
    }
    zip.close();
}

}  // namespace

simfile::SmSimfile make_export_simfile(const ordered_json& song_record, const ordered_json& chart_record,
                                       std::string_view chart_data_text) {
    const service::ReplyRecord song(song_record, "chart view", "the \"song\" record");
    const service::ReplyRecord chart(chart_record, "chart view", "the \"chart\" record");
    simfile::SmSimfile sim;
    sim.set_property("TITLE", property_text(song, "title"));
    sim.set_property("SUBTITLE", property_text(song, "subtitle"));
    sim.set_property("ARTIST", property_text(song, "artist"));
    sim.set_property("GENRE", property_text(song, "genre"));
    const timing::TimingTexts timing =
        timing::song_timing_texts([&song](const char* name) -> const ordered_json& { return song.at(name); });
    sim.set_property("BPMS", timing.bpms);
    sim.set_property("STOPS", timing.stops);
    sim.set_property("OFFSET", timing.offset_seconds);
    sim.set_property("MUSIC", "song.mp3");
    sim.set_property("CDTITLE", "cdtitle.png");

    const std::string& style = chart.text("edit_style");
    sim.charts.push_back(convert::convert_qel_text_to_sm(chart_data_text, chart.at("meter"), style));
    return sim;
}

void write_export_archive(const std::filesystem::path& path, const simfile::SmSimfile& sim, const ordered_json& song,
                          service::QelService& service, const service::RequestHooks& hooks) {
    write_entries(path, sim, [&](archive::ZipWriter& zip, const std::string& entry, const char* member) {
        // Read when its turn comes: a missing member leaves the entries before it.
        const std::string& media_path =
            std::string_view(member) == "music" ? service::song_music_path(song) : service::song_cover_path(song);
        zip.add_streamed_entry(
            entry, [&](const archive::EntrySink& sink) { service.download_media_to(media_path, sink, hooks); });
    });
}

void write_export_archive(const std::filesystem::path& path, const simfile::SmSimfile& sim, const ExportMedia& media,
                          const archive::WriteFunction& write) {
    write_entries(
        path, sim,
        [&](archive::ZipWriter& zip, const std::string& entry, const char* member) {
            zip.add_entry(entry, std::string_view(member) == "music" ? media.music : media.cover);
        },
        write);
}

}  // namespace qel::transfer

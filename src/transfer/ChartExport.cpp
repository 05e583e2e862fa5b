#include "transfer/ChartExport.h"

#include "archive/ZipWriter.h"
#include "convert/QelToSm.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "simfile/SimfileWriter.h"
#include "timing/TimingTexts.h"
#include "transfer/MediaBody.h"

#include <stdexcept>
#include <variant>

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

enum class Medium { music, cover };

// Adds the entry `name` of `medium` from the policy's media: a download
// streamed into it (the song record's path read only now, so that a missing
// member leaves the entries before it) or a body downloaded before.
void add_media(archive::ZipWriter& zip, const std::string& name, Medium medium, const ordered_json& song,
               const ExportPolicy& policy) {
    if (const auto* downloads = std::get_if<MediaDownloads>(&policy.media)) {
        const std::string& path =
            medium == Medium::music ? service::song_music_path(song) : service::song_cover_path(song);
        zip.add_streamed_entry(name, [&](const archive::EntrySink& sink) {
            downloads->service.download_media_to(path, sink, downloads->hooks);
        });
    } else {
        const ExportMedia& bodies = std::get<ExportMedia>(policy.media);
        add_body_entry(zip, name, medium == Medium::music ? bodies.music : bodies.cover);
    }
}

// The archive's entries in their order, written at `path`: "song.sm" (its
// text made with the archive open), then the music and the cover.
void write_archive(const std::filesystem::path& path, const simfile::SmSimfile& sim, const ordered_json& song,
                   const ExportPolicy& policy) {
    archive::ZipWriter zip(path, policy.write);
    std::vector<std::string> written;
    const auto completed = [&](std::string name) {
        if (!policy.entries_written) return;
        if (!name.empty()) written.push_back(std::move(name));
        policy.entries_written(written);
    };
    try {
        completed({});
        zip.add_entry("song.sm", simfile::write_simfile(sim));
        completed("song.sm");
        add_media(zip, "song.mp3", Medium::music, song, policy);
        completed("song.mp3");
        add_media(zip, "cdtitle.png", Medium::cover, song, policy);
        completed("cdtitle.png");
    } catch (const std::exception& failure) {
        close_after(zip, failure);
        throw;
    }
    zip.close();
}

// Writes the archive at `path` once, or again after a failure that may pass
// when the policy retries.
void write_with_retries(const std::filesystem::path& path, const simfile::SmSimfile& sim, const ordered_json& song,
                        const ExportPolicy& policy) {
    const auto write = [&] { write_archive(path, sim, song, policy); };
    if (policy.retry) {
        service::with_retries(*policy.retry, policy.notice, write);
    } else {
        write();
    }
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

void export_edit(const service::TextMemberReply& view, const std::filesystem::path& path, const ExportPolicy& policy) {
    const ordered_json& song = service::viewed_song(view.value());
    const ordered_json& chart = service::viewed_edit(view.value());
    const simfile::SmSimfile sim = make_export_simfile(song, chart, service::viewed_chart_data_text(view));
    if (path.empty()) throw std::runtime_error("no file name was chosen; nothing was exported");
    if (!policy.beside) {
        write_with_retries(path, sim, song, policy);
        return;
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    files::TemporaryFile file(folder);
    write_with_retries(file.path(), sim, song, policy);
    if (policy.modified) file.set_modified(policy.modified());
    if (policy.durable) file.sync();
    file.commit(path, *policy.beside);
    if (policy.durable) files::sync_folder(folder);
}

}  // namespace qel::transfer

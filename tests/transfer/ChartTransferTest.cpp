// Import and export against the local data service over real TLS; archives
// are read back with libarchive, not with our writer.
#include "service/Credentials.h"
#include "service/TextMemberReply.h"
#include "transfer/ChartExport.h"
#include "transfer/ChartImport.h"

#include "ChildProcess.h"
#include "CorpusFiles.h"
#include "TempFolder.h"
#include "ThrownError.h"
#include "ZipReader.h"
#include "archive/ZipWriter.h"
#include "convert/ChartData.h"
#include "convert/SmToQel.h"
#include "demo/DemoService.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "service/ReplyValues.h"
#include "service/Uuid.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteGroups.h"
#include "simfile/SimfileReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <tuple>

namespace qel::transfer {
namespace {

namespace fs = std::filesystem;
using demo::DemoService;
using test_support::message_of;
using ::testing::HasSubstr;

const fs::path fixtures(QEL_FIXTURE_DIR);

// Chart data written by hand for the first chart of import-features.sm, so
// that the import is checked against what the chart says, not against
// another run of the same conversion: a tap on beat 0; a hold from 1 to 4; a
// mine and a tap on 3; a tap on 17/3 (twelfths); a jump on 23/3. The
// orphan tail on beat 2, the roll, the lift and the fake send nothing.
const std::string import_features_chart_data =
    R"({"noteData":[{"version":1},{"beat":[0,1],"track":0},{"beat":[1,1],"track":1,"len":[3,1]},)"
    R"({"beat":[2,1],"track":0,"mine":true},{"beat":[0,1],"track":3},{"beat":[8,3],"track":2},)"
    R"({"beat":[2,1],"track":0},{"beat":[0,1],"track":3}],"tracks":4})";

// What qel-convert to-qel prints for the file.
std::string run_convert_tool(const fs::path& sm_file) {
    test_support::ProcessLaunch launch;
    launch.program = QEL_CONVERT_TOOL;
    launch.arguments = {"to-qel", sm_file.string()};
    const test_support::ProcessEnd end = test_support::run_process(launch);
    EXPECT_EQ(end.exit_status, 0) << sm_file << ": " << end.err;
    return end.out;
}

// The notes that reach the service, as absolute places, whatever their order:
// taps, mines and holds (heads joined to their tails), no tail left alone.
using Placed = std::tuple<std::string, int, chart::NoteKind, std::string, int>;
std::multiset<Placed> kept_notes(const simfile::SmChart& chart) {
    const auto groups = simfile::group_notes(simfile::read_note_data(chart).notes, convert::sm_to_qel_grouping());
    std::multiset<Placed> placed;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const chart::ChartNote& n = groups.group(i).front();
        if (n.kind == chart::NoteKind::Tail) continue;
        placed.emplace(n.beat.to_string(), n.column, n.kind, n.tail_beat ? n.tail_beat->to_string() : "", n.player);
    }
    return placed;
}

class ChartTransferTest : public test_support::TempFolderTest {
protected:
    void SetUp() override {
        // The service's own certificate authority is handed to the client, so that the TLS
        // connection can be verified as usual rather than with the checks turned off.
        client = std::make_unique<service::HttpsClient>(
            service::ClientOptions{.service_root = demo.root(), .extra_ca_file = demo.ca_file()});
        service = std::make_unique<service::QelService>(*client);
        const auto reply =
            service->sign_in(DemoService::demo_account, DemoService::demo_password, service::make_uuid_v4());
        // Later calls need both values from this reply: the token and the gamer's id are passed
        // along with each view and update.
        token = reply.at("auth_token");
        gamer = reply.at("account").at("id");
        // at(0) throws when the gamer has no edit, which fails the test here instead of at some
        // later use of an empty record.
        edit = demo.edits(DemoService::demo_gamer_id).at(0);
    }

    void import_file(const fs::path& sm_file) {
        const service::JsonText chart_data{chart_data_from_simfile(sm_file)};
        const auto reply = service->update_edit(edit.at("id"), chart_data, {token, gamer});
        ASSERT_TRUE(service::counts_as_success(reply));
    }

    service::TextMemberReply view_chart() { return service->view_chart(edit.at("id"), {token, gamer}); }

    // The chart view with a change to its tree (the chart data included), as
    // the service would have sent it.
    template <typename Change>
    service::TextMemberReply changed_view(Change&& change) {
        const service::TextMemberReply view = view_chart();
        ordered_json reply = view.value();
        reply["chart_data"] = ordered_json::parse(service::viewed_chart_data_text(view));
        change(reply);
        return service::read_chart_view(reply.dump());
    }

    // The window's export: in place, each download streamed into its entry.
    ExportPolicy in_place() { return {.media = MediaDownloads{*service, {}}}; }

    std::vector<std::string> entry_names(const fs::path& path) {
        std::vector<std::string> names;
        for (const auto& e : test_support::read_zip(path)) names.push_back(e.name);
        return names;
    }

    // Imports `file`, exports the edit and checks the archive: its entries as
    // the export writes them, and the notes of its chart as those of the file.
    void expect_export_reads_back_the_import(const fs::path& file) {
        import_file(file);
        const auto view = view_chart();
        const ordered_json& song = view.value().at("song");
        const fs::path out = dir / "edit.zip";
        const auto before = std::time(nullptr);
        export_edit(view, out, in_place());
        const auto after = std::time(nullptr);

        const auto entries = test_support::read_zip(out);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].name, "song.sm");
        EXPECT_EQ(entries[1].name, "song.mp3");
        EXPECT_EQ(entries[2].name, "cdtitle.png");
        for (const auto& e : entries) {
            EXPECT_EQ(e.method, 0) << e.name;
            EXPECT_EQ(e.flags & 0x08, 0) << e.name;
            EXPECT_EQ(e.local_size, e.bytes.size()) << e.name;
            EXPECT_GE(e.mtime, before - 2);
            EXPECT_LE(e.mtime, after + 2);
        }
        EXPECT_EQ(entries[1].bytes, demo.music_bytes());
        EXPECT_EQ(entries[2].bytes, demo.cover_bytes());

        const auto original = simfile::read_simfile_file(file);
        const auto exported = simfile::read_simfile(entries[0].bytes, "song.sm");
        ASSERT_EQ(exported.charts.size(), 1u);
        EXPECT_EQ(kept_notes(exported.charts[0]), kept_notes(original.charts[0]));
        EXPECT_EQ(exported.charts[0].steps_type, "qel-" + edit.at("edit_style").get<std::string>());
        EXPECT_EQ(exported.property("TITLE"), song.at("title").get<std::string>());
        EXPECT_EQ(exported.property("MUSIC"), "song.mp3");
        EXPECT_EQ(exported.property("CDTITLE"), "cdtitle.png");
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // service goes before the client it was built on, and the client before the server it talks
    // to.
    DemoService demo;
    std::unique_ptr<service::HttpsClient> client;
    std::unique_ptr<service::QelService> service;
    ordered_json token, gamer, edit;
};

// One handwritten text is compared with three results: what the service stored, what the request
// carried and what the converter prints. An error shared by the import and the tool cannot hide,
// as neither is the measure for the other.
TEST_F(ChartTransferTest, ImportSendsTheChartDataOfTheFirstChartAsTheCommandLineConverterPrintsIt) {
    // UTF-8 mark, CRLF line ends, comments, twelfths, a second chart.
    const fs::path file = fixtures / "import-features.sm";
    import_file(file);
    const auto stored = demo.stored_chart_data(edit.at("id").get<std::int64_t>());
    ASSERT_TRUE(stored.has_value());
    // Each beat is the distance from the note before. The steps 0, 1, 2, 0, 8/3, 2 and 0 add up to
    // the beats 0, 1, 3, 3, 17/3, 23/3 and 23/3, and the hold's length of 3 is its end on beat 4
    // less its start on beat 1.
    EXPECT_EQ(stored->dump(), import_features_chart_data);
    // The last request has to be the update, so nothing that calls the service may be put between
    // the import and this line.
    const auto request = demo.requests().back();
    EXPECT_EQ(request.path, "//edit/update/" + service::id_text(edit.at("id")));
    EXPECT_EQ(request.json().at("chart_data").dump(), import_features_chart_data);
    // The tool ends its output with a line break that the chart data itself does not have.
    EXPECT_EQ(run_convert_tool(file), import_features_chart_data + "\n");
}

TEST_F(ChartTransferTest, ExportedArchiveReadsBackToTheImportedNotes) {
    expect_export_reads_back_the_import(fixtures / "import-features.sm");
}

TEST_F(ChartTransferTest, ExportedArchiveReadsBackToTheImportedNotesOfRealFiles) {
    for (const char* name :
         {"02-bom-utf8-title-bpm-changes.sm", "03-bom-lifts-mines.sm", "13-crlf-rolls-stops-comments.sm",
          "19-crlf-orphan-tails-rolls-192nds.sm", "35-crlf-double-rolls-192nds.sm"}) {
        // The checks sit in a shared helper, so their messages would not tell which of the files
        // failed without this trace.
        SCOPED_TRACE(name);
        const auto file = corpus_file(name);
        // Whether there is a corpus is settled when the tests are built, so a skip happens at the
        // first name or not at all.
        if (!file) GTEST_SKIP() << "no .sm corpus in this build (QEL_CORPUS_DIR)";
        expect_export_reads_back_the_import(*file);
    }
}

TEST_F(ChartTransferTest, ExportPropertiesComeInOrder) {
    const auto view = view_chart();
    const ordered_json& song = view.value().at("song");
    const auto sim = make_export_simfile(song, view.value().at("chart"), service::viewed_chart_data_text(view));
    std::vector<std::string> keys;
    for (const auto& [key, value] : sim.properties()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"TITLE", "SUBTITLE", "ARTIST", "GENRE", "BPMS", "STOPS", "OFFSET",
                                              "MUSIC", "CDTITLE"}));
    EXPECT_EQ(sim.property("BPMS"), song.at("timing_bpms").get<std::string>());
}

TEST_F(ChartTransferTest, FailedDownloadsLeaveTheCompletedEntries) {
    const auto view = view_chart();
    const ordered_json& song = view.value().at("song");
    struct Case {
        const char* member;
        int status;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"music", 404, {"song.sm"}},
        {"cover", 500, {"song.sm", "song.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        demo::Failures failures;
        failures.error_status["/" + song.at(c.member).get<std::string>()] = c.status;
        demo.set_failures(failures);
        const fs::path out = dir / (std::string(c.member) + ".zip");
        EXPECT_THAT(message_of<service::ServiceError>([&] { export_edit(view, out, in_place()); }),
                    HasSubstr("HTTP " + std::to_string(c.status)));
        EXPECT_EQ(entry_names(out), c.entries);
    }
}

TEST_F(ChartTransferTest, MissingMediaPathLeavesTheEntriesBeforeIt) {
    const auto view = changed_view([](ordered_json& reply) { reply.at("song").erase("cover"); });
    const fs::path out = dir / "nocover.zip";
    EXPECT_EQ(message_of<service::ReplyError>([&] { export_edit(view, out, in_place()); }),
              "chart view: the \"song\" record has no \"cover\" member");
    EXPECT_EQ(entry_names(out), (std::vector<std::string>{"song.sm", "song.mp3"}));
}

TEST_F(ChartTransferTest, UncreatableArchiveWritesNothing) {
    const auto view = view_chart();
    demo.clear_requests();
    const fs::path nowhere = dir / "no" / "such" / "x.zip";
    EXPECT_THAT(message_of<archive::ZipError>([&] { export_edit(view, nowhere, in_place()); }),
                HasSubstr("cannot create the archive " + nowhere.string()));
    // A cancelled save dialog's empty path, once the simfile is made.
    EXPECT_EQ(message_of<std::runtime_error>([&] { export_edit(view, "", in_place()); }),
              "no file name was chosen; nothing was exported");
    EXPECT_TRUE(demo.requests().empty()) << "nothing is downloaded for an archive that was never created";
    EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST_F(ChartTransferTest, ExportSimfileNeedsTheSongAndChartMembers) {
    const auto view = service->view_chart(edit.at("id"), {token, gamer});
    const ordered_json& view_song = view.value().at("song");
    const ordered_json& view_chart = view.value().at("chart");
    const std::string_view chart_data = service::viewed_chart_data_text(view);
    for (const char* member :
         {"title", "subtitle", "artist", "genre", "timing_bpms", "timing_stops", "timing_offset_ms"}) {
        auto song = view_song;
        song.erase(member);
        EXPECT_EQ(message_of<service::ReplyError>([&] { make_export_simfile(song, view_chart, chart_data); }),
                  "chart view: the \"song\" record has no \"" + std::string(member) + "\" member");
    }
    for (const char* member : {"meter", "edit_style"}) {
        auto chart = view_chart;
        chart.erase(member);
        EXPECT_EQ(message_of<service::ReplyError>([&] { make_export_simfile(view_song, chart, chart_data); }),
                  "chart view: the \"chart\" record has no \"" + std::string(member) + "\" member");
    }
    auto song = view_song;
    song["timing_offset_ms"] = "soon";
    EXPECT_EQ(message_of<std::invalid_argument>([&] { make_export_simfile(song, view_chart, chart_data); }),
              "timing offset: \"soon\" is not a decimal number");
    EXPECT_THAT(message_of<convert::ChartDataError>([&] { make_export_simfile(view_song, view_chart, "{}"); }),
                HasSubstr("noteData"));
}

// The chart data is read from the reply's own text, so whole numbers beyond
// 64 bits are read exactly: 2^70 / 2^68 is beat 4. A tree would have held
// them as floating-point values only, and refused them as such.
TEST_F(ChartTransferTest, ExportReadsWholeNumbersBeyond64BitsExactly) {
    const auto view = service->view_chart(edit.at("id"), {token, gamer});
    const std::string chart_data =
        R"({"noteData":[{},{"beat":[1180591620717411303424,295147905179352825856],"track":2}],"tracks":4})";
    const auto sim = make_export_simfile(view.value().at("song"), view.value().at("chart"), chart_data);
    ASSERT_EQ(sim.charts.size(), 1u);
    EXPECT_EQ(kept_notes(sim.charts[0]), (std::multiset<Placed>{{"4", 2, chart::NoteKind::Tap, "", 0}}));
    // A part that does not fit the SM format is still refused, naming it.
    EXPECT_THAT(message_of<convert::ChartDataError>([&] {
                    make_export_simfile(view.value().at("song"), view.value().at("chart"),
                                        R"({"noteData":[{},{"beat":[0,1],"track":18446744073709551616}],"tracks":4})");
                }),
                HasSubstr("noteData[1].track"));
}

}  // namespace
}  // namespace qel::transfer

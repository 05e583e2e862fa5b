// An edit's name and meter read the same wherever they are shown: in the edit
// list, in the chart viewer's caption and as the name an export proposes.
#include "app/ViewedChart.h"
#include "editlist/EditRows.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "transfer/ExportName.h"

#include <gtest/gtest.h>

namespace qel::app::test {
namespace {

using nlohmann::ordered_json;

// Puts one value in every place compared below: edit name, meter, song title and artist. The other
// members stay fixed.
ordered_json chart_view_reply(const ordered_json& name) {
    return {{"chart", {{"edit_filename", name}, {"edit_style", "single"}, {"meter", name}}},
            {"song", {{"title", name}, {"subtitle", ""}, {"artist", name}}},
            {"chart_data", {{"noteData", {{{"version", 1}}}}, {"tracks", 4}}}};
}

// The largest case is 2^64 - 1, which neither a signed 64-bit integer nor a double holds exactly,
// so a detour through either would change its digits. 0.1 must come out as written, without a tail
// of further digits.
TEST(ShownText, TheListTheViewerAndTheExportShowAMemberAlike) {
    const struct {
        ordered_json value;
        const char* shown;
    } cases[] = {
        {"Ocean (Remix)", "Ocean (Remix)"},
        {"", ""},
        {5001, "5001"},
        {-3, "-3"},
        {18446744073709551615u, "18446744073709551615"},
        {7.5, "7.5"},
        {0.1, "0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        const ordered_json reply = chart_view_reply(c.value);
        // The viewer's side goes through JSON text and back, while the list reads the value
        // directly, so the two also have to agree after that round trip.
        const ViewedChart viewed = read_viewed_chart(service::read_chart_view(reply.dump()));
        const std::string listed = editlist::cell_text(reply.at("chart"), "edit_filename");
        // The one check against the literal text; the name in the viewer and in the export is then
        // compared with `listed`.
        EXPECT_EQ(listed, c.shown);
        EXPECT_EQ(viewed.edit_name.toStdString(), listed);
        EXPECT_EQ(viewed.meter.toStdString(), editlist::cell_text(reply.at("chart"), "meter"));
        EXPECT_EQ(viewed.song_title.toStdString(), editlist::song_title(reply.at("song")));
        EXPECT_EQ(viewed.artist.toStdString(), editlist::cell_text(reply.at("song"), "artist"));
        EXPECT_EQ(transfer::proposed_export_name(reply.at("chart")), listed);
    }
}

// Covers the list, the viewer and the export in turn, each given `true` as the name.
TEST(ShownText, AValueThatIsNeitherTextNorNumberIsRefusedEverywhere) {
    const ordered_json reply = chart_view_reply(true);
    EXPECT_THROW(editlist::cell_text(reply.at("chart"), "edit_filename"), service::ReplyError);
    EXPECT_THROW(read_viewed_chart(service::read_chart_view(reply.dump())), service::ReplyError);
    // Caught by hand to compare the whole message, which names the member and the JSON type found.
    try {
        transfer::proposed_export_name(reply.at("chart"));
        ADD_FAILURE() << "no error";
    } catch (const service::ReplyError& error) {
        EXPECT_STREQ(error.what(), "chart view: \"edit_filename\" is boolean, not a text or number");
    }
}

}  // namespace
}  // namespace qel::app::test

// The demo service itself: what the program's tests and the demo rely on.
#include "ServiceTestSupport.h"
#include "TempFolder.h"
#include "service/Credentials.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"
#include "service/Uuid.h"

#include <zlib.h>

#include <map>
#include <numeric>
#include <set>
#include <thread>
#include <utility>

namespace qel::service::test {
namespace {

using DemoServiceTest = ServiceTest;

// Reads four bytes, highest first, as PNG stores its lengths and checksums: 00 00 01 A1 gives 256
// + 161 = 417. The cast keeps a byte such as 0x89 from being sign-extended and setting the higher
// bits. Past the end, at() throws, so a truncated file fails the test.
std::uint32_t read_u32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

TEST_F(DemoServiceTest, SeedsTheCasesTheEditListShows) {
    const ordered_json songs = demo().songs();
    const ordered_json edits = demo().edits(DemoService::demo_gamer_id);
    ASSERT_GE(edits.size(), 4u);
    std::set<std::string> styles, publicity;
    // A multiset, because repeated song ids must survive for the count further down.
    std::multiset<std::int64_t> song_ids;
    for (const auto& edit : edits) {
        EXPECT_TRUE(edit["id"].is_number_integer());
        EXPECT_TRUE(edit["song_id"].is_number_integer());
        // The songs are an object keyed by the id written as text, so the number is converted
        // before the lookup.
        EXPECT_TRUE(songs.contains(std::to_string(edit["song_id"].get<int>())));
        EXPECT_EQ(edit["gamer_id"], DemoService::demo_gamer_id);
        styles.insert(edit["edit_style"].get<std::string>());
        publicity.insert(edit["edit_publicity"].get<std::string>());
        song_ids.insert(edit["song_id"].get<std::int64_t>());
    }
    // The spellings are compared as they stand. Seeds brought to one letter case would no longer
    // offer the mixed forms a client has to cope with.
    EXPECT_TRUE(styles.count("single") && styles.count("DOUBLE") && styles.count("sInGlE"));
    EXPECT_TRUE(publicity.count("published") && publicity.count("Published"));
    // At least one song must have more than one edit.
    EXPECT_TRUE(std::any_of(song_ids.begin(), song_ids.end(), [&](auto id) { return song_ids.count(id) > 1; }));
    EXPECT_EQ(songs["3"]["subtitle"], "Remix");
    EXPECT_EQ(songs["7"]["subtitle"], "");
    for (const auto& edit : demo().edits(DemoService::rival_gamer_id))
        EXPECT_EQ(edit["gamer_id"], DemoService::rival_gamer_id);
}

TEST_F(DemoServiceTest, SeededChartDataIsWellFormed) {
    for (const auto& edit : demo().edits(DemoService::demo_gamer_id)) {
        const ordered_json data = demo().stored_chart_data(edit["id"].get<std::int64_t>()).value();
        const auto tracks = data.at("tracks").get<int>();
        // The first element of noteData is a version mark, not a note, which is why the loop below
        // starts at 1.
        ASSERT_EQ(data.at("noteData").at(0), ordered_json({{"version", 1}}));
        EXPECT_GT(data["noteData"].size(), 20u);
        for (std::size_t i = 1; i < data["noteData"].size(); ++i) {
            const ordered_json& note = data["noteData"][i];
            const auto beat = note.at("beat").get<std::vector<long>>();
            // Checked before beat[1] is read, since indexing a shorter vector is undefined.
            ASSERT_EQ(beat.size(), 2u);
            EXPECT_GT(beat[1], 0);
            // A beat is a fraction in lowest terms: [3, 2] passes, while [6, 4] has the divisor 2
            // and fails. As gcd(0, n) is n, beat zero must be written [0, 1].
            EXPECT_EQ(std::gcd(beat[0], beat[1]), 1);
            EXPECT_GE(beat[0], 0);
            // Tracks count from 0, so with 4 tracks the highest is 3.
            EXPECT_LT(note.at("track").get<int>(), tracks);
        }
    }
}

TEST_F(DemoServiceTest, CredentialsAndOwnershipAreChecked) {
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    // Kept to show at the end that the refused calls left the rival's chart as it was.
    const ordered_json before = demo().stored_chart_data(201).value();
    const JsonText chart{R"({"noteData":[{"version":1}],"tracks":4})"};
    // Three ways to be refused with the same chart text: valid credentials on the rival's edit, a
    // forged token on edit 101, and a valid token paired with another gamer's id.
    EXPECT_FALSE(counts_as_success(service.update_edit(201, chart, {session.auth_token, session.auth_gamer})));
    EXPECT_FALSE(counts_as_success(service.update_edit(101, chart, {"forged", session.auth_gamer})));
    EXPECT_FALSE(counts_as_success(service.update_edit(101, chart, {session.auth_token, DemoService::rival_gamer_id})));
    EXPECT_FALSE(counts_as_success(service.view_chart(201, {session.auth_token, session.auth_gamer}).value()));
    // A refusing reply alone would not show that nothing was stored.
    EXPECT_EQ(demo().stored_chart_data(201), before);
    // A sign-in by e-mail works; one whose uuid is not a version-4 uuid does not.
    EXPECT_TRUE(
        counts_as_success(service.sign_in(DemoService::demo_email, DemoService::demo_password, make_uuid_v4())));
    EXPECT_FALSE(counts_as_success(service.sign_in("demo", "demo-password", "00000000-0000-0000-0000-000000000000")));
}

TEST_F(DemoServiceTest, ServesAValidMp3AndPng) {
    const std::string mp3 = demo().music_bytes();
    ASSERT_EQ(mp3.size() % 417, 0u);
    EXPECT_GE(mp3.size() / 417, 38u);  // about a second at 38.28 frames per second
    // Frames all have the same length and the same four leading bytes, so stepping by 417 must
    // land on a header each time.
    for (std::size_t at = 0; at < mp3.size(); at += 417) ASSERT_EQ(mp3.substr(at, 4), "\xFF\xFB\x90\x64") << at;

    const std::string png = demo().cover_bytes();
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    std::string types, pixels;
    // Walks the chunks after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
    // data and a 4-byte CRC, so it takes 12 bytes more than its data: an IHDR with 13 bytes of
    // data at 8 puts the next chunk at 33.
    for (std::size_t at = 8; at < png.size();) {
        const std::uint32_t length = read_u32(png, at);
        // Type and data together, because the CRC covers both but not the length field.
        const std::string typed = png.substr(at + 4, 4 + length);
        EXPECT_EQ(read_u32(png, at + 8 + length),
                  crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
        types += typed.substr(0, 4) + " ";
        if (typed.substr(0, 4) == "IDAT") pixels += typed.substr(4);
        at += 12 + length;
    }
    EXPECT_EQ(types, "IHDR IDAT IEND ");
    // The width is the first field of IHDR: 8 bytes of signature, 4 of length and 4 of type come
    // before it.
    EXPECT_EQ(read_u32(png, 16), 64u);
    // The decoded size for 64 rows, each with one filter byte and 64 pixels of 3 bytes: 64 * 193 =
    // 12352.
    std::string raw(64 * (1 + 64 * 3), '\0');
    // Goes in as the room in the buffer and comes back as the bytes written. Too much pixel data
    // makes uncompress fail; too little shows in the size check after it.
    uLongf raw_size = raw.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size, reinterpret_cast<const Bytef*>(pixels.data()),
                         pixels.size()),
              Z_OK);
    EXPECT_EQ(raw_size, raw.size());
}

TEST_F(DemoServiceTest, MusicCanBeMadeLarge) {
    demo::DemoOptions large;
    large.music_bytes = 3u * 1024u * 1024u;
    // A service of its own, since the fixture's was started with other options. The client is
    // declared after it and so is destroyed first.
    DemoService service(large);
    HttpsClient client(options_for(service));
    const std::string music = QelService(client).download_media("media/3/music.mp3");
    EXPECT_GE(music.size(), large.music_bytes);
    EXPECT_EQ(music, service.music_bytes());
}

// The chunk types of a PNG in order ("IHDR IDAT IEND "), each chunk's CRC checked.
std::string png_chunk_types(const std::string& png) {
    // EXPECT rather than ASSERT here: ASSERT returns without a value, which does not compile in a
    // function returning a string.
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    std::string types;
    for (std::size_t at = 8; at < png.size();) {
        const std::uint32_t length = read_u32(png, at);
        const std::string typed = png.substr(at + 4, 4 + length);
        EXPECT_EQ(read_u32(png, at + 8 + length),
                  crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
        types += typed.substr(0, 4) + " ";
        at += 12 + length;
    }
    return types;
}

// An ID3v2 tag's length, header included: the size is in 7-bit bytes.
std::size_t id3_tag_length(const std::string& mp3) {
    EXPECT_EQ(mp3.substr(0, 3), "ID3");
    std::size_t size = 0;
    // The size is in bytes 6 to 9, seven bits from each: 00 00 02 01 gives 2 * 128 + 1 = 257, and
    // a tag length of 267 with the 10-byte header the stored size leaves out.
    for (std::size_t i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(mp3.at(i)) & 0x7F);
    return 10 + size;
}

TEST_F(DemoServiceTest, SeedsGeneratedEditsFiveToASongWithMediaOfTheChosenSizes) {
    demo::DemoOptions seeded;
    seeded.seed_edits = 12;
    seeded.music_bytes = 1u << 20;
    seeded.cover_bytes = 16u << 10;
    DemoService service(seeded);
    HttpsClient client(options_for(service));
    QelService calls(client);
    const ordered_json login = calls.sign_in(DemoService::demo_account, DemoService::demo_password, make_uuid_v4());
    const ordered_json list = calls.list_edits({login["auth_token"], login["account"]["id"]});
    ASSERT_EQ(list["charts"].size(), 12u);
    std::map<std::int64_t, int> edits_per_song;
    for (const auto& edit : list["charts"]) ++edits_per_song[edit["song_id"].get<std::int64_t>()];
    std::vector<int> counts;
    // The map is ordered by song id, so the counts come in that order and the song left with the
    // remaining two edits must be the last.
    for (const auto& [song, count] : edits_per_song) counts.push_back(count);
    EXPECT_EQ(counts, (std::vector<int>{5, 5, 2}));
    EXPECT_EQ(list["songs"].size(), 3u);
    // Seeding edits for the demo gamer must leave the rival's list as it is in the fixture's
    // service.
    EXPECT_EQ(service.edits(DemoService::rival_gamer_id), demo().edits(DemoService::rival_gamer_id));
    // Index 11 is the last of the 12 edits, the one furthest from the start of the generated
    // series.
    const auto view = calls.view_chart(list["charts"][11]["id"], {login["auth_token"], login["account"]["id"]});
    EXPECT_GT(ordered_json::parse(service::viewed_chart_data_text(view))["noteData"].size(), 20u);

    std::set<std::string> musics, covers;
    for (const auto& [key, song] : list["songs"].items()) {
        SCOPED_TRACE(key);
        const std::string music = calls.download_media(song["music"]);
        EXPECT_GE(music.size(), seeded.music_bytes);
        EXPECT_EQ(music, service.music_of(song["id"]));
        const std::size_t tag = id3_tag_length(music);
        // The tag is taken off first; what follows must be whole frames.
        EXPECT_EQ((music.size() - tag) % 417, 0u);
        EXPECT_EQ(music.substr(tag, 4), "\xFF\xFB\x90\x64");
        const std::string cover = calls.download_media(song["cover"]);
        EXPECT_GE(cover.size(), seeded.cover_bytes);
        EXPECT_EQ(cover, service.cover_of(song["id"]));
        // One tEXt chunk more than the service's common cover, checked below, which has none
        // before IDAT.
        EXPECT_EQ(png_chunk_types(cover), "IHDR tEXt IDAT tEXt IEND ");
        musics.insert(music);
        covers.insert(cover);
    }
    EXPECT_EQ(musics.size(), 3u) << "each song's music is its own";
    EXPECT_EQ(covers.size(), 3u) << "each song's cover is its own";
    EXPECT_EQ(png_chunk_types(service.cover_bytes()), "IHDR IDAT tEXt IEND ");
    // Three songs with one music and one cover download each. Reading the bytes from the service
    // object is not a request and does not count.
    EXPECT_EQ(service.count_requests(demo::RequestKind::media), 6u);
}

TEST_F(DemoServiceTest, CountsRequestsByKind) {
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    demo::Failures failures;
    // With this redirect a single download of the cover makes two media requests.
    failures.redirects["/media/3/cover.png"] = {demo::RedirectTarget::same_origin, 302, ""};
    demo().set_failures(failures);
    // The one sign-in expected below; the one made through sign_in_demo is not in that count.
    service.sign_in(DemoService::demo_account, DemoService::demo_password, make_uuid_v4());
    service.list_edits({session.auth_token, session.auth_gamer});
    service.view_chart(101, {session.auth_token, session.auth_gamer});
    service.view_chart(102, {session.auth_token, session.auth_gamer});
    // Requests are counted by what they ask for, not by how they end, so a refused update counts
    // too.
    service.update_edit(201, JsonText{R"({"noteData":[{"version":1}],"tracks":4})"},
                        {session.auth_token, session.auth_gamer});  // refused: the rival's
    service.download_media("media/3/music.mp3");
    service.download_media("media/3/cover.png");  // and its redirect target
    client.post_json("/no/such/call", ordered_json::object(), "test");
    // Media is 3: the music once, the cover's path and the target it redirects to. The unknown
    // path falls under other.
    const std::pair<demo::RequestKind, std::size_t> expected[] = {
        {demo::RequestKind::sign_in, 1},     {demo::RequestKind::edit_list, 1}, {demo::RequestKind::chart_view, 2},
        {demo::RequestKind::edit_update, 1}, {demo::RequestKind::media, 3},     {demo::RequestKind::other, 1}};
    for (const auto& [kind, count] : expected) EXPECT_EQ(demo().count_requests(kind), count) << demo::kind_name(kind);
}

}  // namespace
}  // namespace qel::service::test

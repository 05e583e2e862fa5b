// The demo service itself: what the program's tests and the demo rely on.
#include "ServiceTestSupport.h"

#include <zlib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <numeric>
#include <set>

// Checks the demo service's seeded data, its refusals, its media files and its standalone program.
// The seed tests read the fixture's service directly through demo(), while others go through
// HttpsClient and QelService as the program would. Media is checked by walking its binary
// structure, not by comparing it with a stored copy. The last test starts the service as a child
// process and learns its root and CA file from what it prints, which is why the environment is
// needed here.
extern char** environ;

namespace qel::service::test {
namespace {

using DemoServiceTest = ServiceTest;

// Reads a big-endian number, the byte order of PNG: 00 00 00 40 gives 64. The cast keeps bytes
// from 0x80 up from being sign-extended, and at() throws when the data ends too soon.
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
    std::multiset<std::int64_t> song_ids;
    for (const auto& edit : edits) {
        EXPECT_TRUE(edit["id"].is_number_integer());
        EXPECT_TRUE(edit["song_id"].is_number_integer());
        EXPECT_TRUE(songs.contains(std::to_string(edit["song_id"].get<int>())));
        EXPECT_EQ(edit["gamer_id"], DemoService::demo_gamer_id);
        styles.insert(edit["edit_style"].get<std::string>());
        publicity.insert(edit["edit_publicity"].get<std::string>());
        song_ids.insert(edit["song_id"].get<std::int64_t>());
    }
    // The odd spellings must be served as they are, so that code reading styles and publicity
    // meets mixed case.
    EXPECT_TRUE(styles.count("single") && styles.count("DOUBLE") && styles.count("sInGlE"));
    EXPECT_TRUE(publicity.count("published") && publicity.count("Published"));
    // At least one song must have several edits; the multiset keeps the duplicates that a set
    // would drop.
    EXPECT_TRUE(std::any_of(song_ids.begin(), song_ids.end(), [&](auto id) { return song_ids.count(id) > 1; }));
    EXPECT_EQ(songs["3"]["subtitle"], "Remix");
    EXPECT_EQ(songs["7"]["subtitle"], "");
    for (const auto& edit : demo().edits(DemoService::rival_gamer_id))
        EXPECT_EQ(edit["gamer_id"], DemoService::rival_gamer_id);
}

TEST_F(DemoServiceTest, SeededChartDataIsWellFormed) {
    for (const auto& edit : demo().edits(DemoService::demo_gamer_id)) {
        // value() throws for an edit without chart data, so a listed edit that lacks it fails the
        // test.
        const ordered_json data = demo().stored_chart_data(edit["id"].get<std::int64_t>()).value();
        const auto tracks = data.at("tracks").get<int>();
        ASSERT_EQ(data.at("noteData").at(0), ordered_json({{"version", 1}}));
        EXPECT_GT(data["noteData"].size(), 20u);
        // Entry 0 is the version record checked above; the notes start at 1.
        for (std::size_t i = 1; i < data["noteData"].size(); ++i) {
            const ordered_json& note = data["noteData"][i];
            const auto beat = note.at("beat").get<std::vector<long>>();
            ASSERT_EQ(beat.size(), 2u);
            EXPECT_GT(beat[1], 0);
            // A beat is a fraction in lowest terms: [1,2] passes, [2,4] has a common divisor of 2
            // and fails. Zero has to be [0,1], since gcd(0, n) is n.
            EXPECT_EQ(std::gcd(beat[0], beat[1]), 1);
            EXPECT_GE(beat[0], 0);
            // Tracks count from 0, so a chart with 4 tracks may use 0 to 3.
            EXPECT_LT(note.at("track").get<int>(), tracks);
        }
    }
}

TEST_F(DemoServiceTest, CredentialsAndOwnershipAreChecked) {
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    // Taken before the refused calls, to show afterwards that none of them changed the data.
    const ordered_json before = demo().stored_chart_data(201).value();
    const JsonText chart{R"({"noteData":[{"version":1}],"tracks":4})"};
    // Each update breaks one condition alone: an edit of another gamer, a forged token, then a
    // valid token sent with another gamer's id.
    EXPECT_FALSE(counts_as_success(service.update_edit(201, chart, session.auth_gamer, session.auth_token)));
    EXPECT_FALSE(counts_as_success(service.update_edit(101, chart, session.auth_gamer, "forged")));
    EXPECT_FALSE(counts_as_success(service.update_edit(101, chart, DemoService::rival_gamer_id, session.auth_token)));
    EXPECT_FALSE(counts_as_success(service.view_chart(201, session.auth_gamer, session.auth_token)));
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
    // Each frame is 417 bytes long, so a frame header must stand at every multiple of 417.
    for (std::size_t at = 0; at < mp3.size(); at += 417) ASSERT_EQ(mp3.substr(at, 4), "\xFF\xFB\x90\x64") << at;

    const std::string png = demo().cover_bytes();
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    std::string types, pixels;
    // After the 8-byte signature, each PNG chunk is a 4-byte length, a 4-byte type, the data and a
    // 4-byte CRC, 12 bytes more than its data. An IHDR with 13 data bytes moves the position from
    // 8 to 33.
    for (std::size_t at = 8; at < png.size();) {
        const std::uint32_t length = read_u32(png, at);
        // Type and data together, because the CRC covers both but not the length.
        const std::string typed = png.substr(at + 4, 4 + length);
        EXPECT_EQ(read_u32(png, at + 8 + length),
                  crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
        types += typed.substr(0, 4) + " ";
        if (typed.substr(0, 4) == "IDAT") pixels += typed.substr(4);
        at += 12 + length;
    }
    EXPECT_EQ(types, "IHDR IDAT IEND ");
    // The width is the first field of IHDR, after the 8-byte signature and the 8 bytes of length
    // and type.
    EXPECT_EQ(read_u32(png, 16), 64u);
    // Each of the 64 rows has one filter byte and 64 pixels of 3 bytes, 193 bytes, so 12352 in
    // all. Larger data makes uncompress fail, and smaller data shows in raw_size.
    std::string raw(64 * (1 + 64 * 3), '\0');
    uLongf raw_size = raw.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size, reinterpret_cast<const Bytef*>(pixels.data()),
                         pixels.size()),
              Z_OK);
    EXPECT_EQ(raw_size, raw.size());
}

TEST_F(DemoServiceTest, MusicCanBeMadeLarge) {
    demo::DemoOptions large;
    large.music_bytes = 3u * 1024u * 1024u;
    // The size is an option given at construction, so this test needs its own service and client
    // options made for it.
    DemoService service(large);
    HttpsClient client(options_for(service));
    const std::string music = QelService(client).download_media("media/3/music.mp3");
    EXPECT_GE(music.size(), large.music_bytes);
    EXPECT_EQ(music, service.music_bytes());
}

// The program: prints its root and CA file, serves, and ends cleanly on SIGTERM.
TEST_F(DemoServiceTest, TheProgramServesUntilSigterm) {
    // The process id keeps test runs at the same time from sharing a file.
    const auto ca_out = std::filesystem::temp_directory_path() / ("qel-demo-ca-" + std::to_string(getpid()) + ".pem");
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end; the read end is of use to the
    // parent alone.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = QEL_DEMO_SERVICE_PROGRAM;
    const std::string ca_text = ca_out.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--music-bytes"), const_cast<char*>("100000"),
                    const_cast<char*>("--ca-out"),      const_cast<char*>(ca_text.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held its own write end, fgets would never see the end of the stream if the
    // child died early.
    close(out[1]);

    std::map<std::string, std::string> printed;
    FILE* stream = fdopen(out[0], "r");
    char line[512];
    // The child keeps running with its output open, so reading to the end would block. The loop
    // stops at "username", which means the other values checked below have to be printed before
    // it.
    while (!printed.count("username") && std::fgets(line, sizeof line, stream)) {
        const std::string text(line);
        const auto colon = text.find(": ");
        if (colon != std::string::npos)
            printed[text.substr(0, colon)] = text.substr(colon + 2, text.size() - colon - 3);
    }
    EXPECT_EQ(printed["account"], DemoService::demo_account);
    EXPECT_EQ(printed["password"], DemoService::demo_password);
    EXPECT_EQ(printed["ca-file"], ca_text);
    EXPECT_EQ(printed["root"].rfind("https://127.0.0.1:", 0), 0u) << printed["root"];

    ClientOptions options;
    options.service_root = printed["root"];
    options.extra_ca_file = ca_out;
    HttpsClient client(options);
    EXPECT_GE(QelService(client).download_media("media/3/music.mp3").size(), 100000u);

    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WIFEXITED is false for a process killed by the signal, so the program has to handle SIGTERM
    // and return 0 itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Closed only after the child has ended, so anything it prints while stopping still has a
    // reader.
    std::fclose(stream);
    std::filesystem::remove(ca_out);
}

}  // namespace
}  // namespace qel::service::test

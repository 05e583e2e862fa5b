#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qel::demo {

// The media files the demo service serves, each a head of its own followed by
// bytes shared by every song, so that a large music file exists once in
// memory. The hand-made songs' files have an empty head; a generated song's
// music starts with an ID3 tag naming the song and its cover holds a text
// chunk naming it, so that no two generated songs serve the same file.
class DemoMediaFiles {
public:
    struct File {
        std::string head;
        std::shared_ptr<const std::string> shared;
        std::string bytes() const { return head + *shared; }
    };

    // Music and cover of at least these many bytes (0: their natural sizes).
    DemoMediaFiles(std::size_t music_bytes, std::size_t cover_bytes);

    File music() const;  // of a hand-made song
    File cover() const;
    File music(std::int64_t song_id) const;
    File cover(std::int64_t song_id) const;

private:
    std::shared_ptr<const std::string> mp3_;
    std::string png_start_;  // the PNG signature and header chunk
    std::shared_ptr<const std::string> png_rest_;
};

}  // namespace qel::demo

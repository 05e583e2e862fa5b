#pragma once

// The streaming reader behind read_chart_data (ChartDataReader.h): a handler
// of nlohmann's SAX events that keeps only what the conversion needs. Each
// value is routed by where it stands: the top object's "noteData" and
// "tracks", the note objects' "beat", "track" and "len" are read; "mine" and
// "pn" only count as present; everything else is skipped unread. A value of
// an unexpected shape is captured whole, for the error message. Errors in the
// notes are kept until the end, so that text that is not JSON is reported as
// such, whatever fault in its notes comes before. Event handling is in
// ChartDataSax.cpp, what becomes of the values in ChartDataReader.cpp.

#include "JsonCapture.h"
#include "NoteObject.h"
#include "convert/ChartDataReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qel::convert::detail {

// Where a value belongs.
enum class Slot : unsigned char { Skip, Top, NoteList, Tracks, Element, Beat, Track, Len };

class ChartDataSax {
public:
    // The events of nlohmann's SAX interface.
    bool null();
    bool boolean(bool value);
    bool string(std::string& value);
    bool binary(ordered_json::binary_t&) { return true; }  // JSON text holds no binary values
    bool number_integer(std::int64_t value);
    bool number_unsigned(std::uint64_t value);
    bool number_float(double value, const std::string& text);  // also whole numbers too large for 64 bits
    bool start_object(std::size_t) { return open(false); }
    bool start_array(std::size_t) { return open(true); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& name);
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        syntax_error_ = e.what();
        return false;
    }

    // The notes and tracks found, or the first error (ChartDataReader.cpp).
    ChartDataNotes result();

    // The smallest note object, {"beat":[0,1],"track":0}, takes 24 bytes and a
    // comma, a hold (two notes) 36: room for every note of a text of `size`
    // bytes, reserved up front so that the notes are never moved.
    void expect_bytes(std::size_t size) { notes_.reserve(size / 18 + 1); }

private:
    Slot next_slot();
    bool scalar(const auto& make, const char* type);
    bool number(const JsonNumber& n);
    bool open(bool is_array);
    bool close();
    void store(Slot slot, ordered_json value);
    void start_capture(Slot slot, ordered_json container);
    void capture_pair();
    void begin_note_list(const char* type);
    void finish_note();
    void note_error(const auto& raise);
    MemberValue& member(Slot slot);

    // Where the parse stands.
    std::size_t depth_ = 0;  // 1: in the top object, 2: in "noteData", 3: in a note object
    std::size_t nesting_ = 0;  // every open array and object
    std::size_t skipped_ = 0;  // open containers inside a skipped value
    Slot top_key_ = Slot::Skip;
    Slot note_key_ = Slot::Skip;
    Slot capture_slot_ = Slot::Skip;  // the slot of the pair or the value captured
    JsonCapture capture_;
    bool in_pair_ = false;
    int pair_count_ = 0;
    JsonNumber pair_[2];

    // What was found.
    bool top_object_ = false;
    ordered_json top_other_;
    const char* note_list_type_ = nullptr;  // nullptr: no "noteData"
    std::size_t element_ = 0;  // index of the current element of "noteData"
    std::size_t elements_ = 0;
    chart::Rational running_beat_;
    NoteObject note_;
    ordered_json beat_other_, track_other_, len_other_, tracks_other_;
    MemberValue tracks_;
    std::vector<chart::ChartNote> notes_;
    std::string error_;  // the first error in "noteData"
    std::string syntax_error_;
    bool too_deep_ = false;
};

}  // namespace qel::convert::detail

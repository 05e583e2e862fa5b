// read_chart_data: a streaming parse that keeps only what the conversion
// needs. Each value is routed by where it stands: the top object's "noteData"
// and "tracks", the note objects' "beat", "track" and "len" are read; "mine"
// and "pn" only count as present; everything else is skipped unread. Errors in
// the notes are kept until the end, so that text that is not JSON is reported
// as such, as a parse into a tree would.
#include "convert/ChartDataReader.h"

#include "convert/JsonCapture.h"
#include "convert/NoteObject.h"

#include <istream>

namespace qel::convert {

namespace {

// Where a value belongs.
enum class Slot : unsigned char { Skip, Top, NoteList, Tracks, Element, Beat, Track, Len };

bool is_whole_literal(const std::string& text) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

class Reader {
public:
    bool null() { return scalar([] { return ordered_json(nullptr); }, "null"); }
    bool boolean(bool v) { return scalar([v] { return ordered_json(v); }, "boolean"); }
    bool string(std::string& v) { return scalar([&v] { return ordered_json(std::move(v)); }, "string"); }
    bool binary(ordered_json::binary_t&) { return true; }  // JSON text holds no binary values
    bool number_integer(std::int64_t v) {
        JsonNumber n;
        n.whole = v;
        return number(n);
    }
    bool number_unsigned(std::uint64_t v) {
        JsonNumber n;
        n.kind = JsonNumber::Kind::Unsigned;
        n.unsigned_whole = v;
        return number(n);
    }
    // Whole numbers too large for 64 bits come here with their digits.
    bool number_float(double v, const std::string& text) {
        JsonNumber n;
        n.kind = JsonNumber::Kind::Real;
        n.real = v;
        if (is_whole_literal(text)) {
            n.kind = JsonNumber::Kind::BigWhole;
            n.big = Rational(mpz_class(text), mpz_class(1));
        }
        return number(n);
    }
    bool start_object(std::size_t) { return open(ordered_json::object()); }
    bool start_array(std::size_t) { return open(ordered_json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& name);
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        syntax_error_ = e.what();
        return false;
    }

    ChartDataNotes result();

    // The smallest note object, {"beat":[0,1],"track":0}, takes 24 bytes and a
    // comma, a hold (two notes) 36: room for every note of a text of `size`
    // bytes, reserved up front so that the notes are never moved.
    void expect_bytes(std::size_t size) { notes_.reserve(size / 18 + 1); }

private:
    Slot next_slot();
    bool scalar(const auto& make, const char* type);
    bool number(const JsonNumber& n);
    bool open(ordered_json container);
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
    Rational running_beat_;
    NoteObject note_;
    ordered_json beat_other_, track_other_, len_other_, tracks_other_;
    MemberValue tracks_;
    std::vector<ChartNote> notes_;
    std::string error_;  // the first error in "noteData"
    std::string syntax_error_;
    bool too_deep_ = false;
};

Slot Reader::next_slot() {
    switch (depth_) {
    case 0:
        return Slot::Top;
    case 1:
        return top_key_;
    case 2:
        element_ = elements_++;
        return element_ == 0 || !error_.empty() ? Slot::Skip : Slot::Element;  // the header is skipped unread
    default:
        return note_key_;
    }
}

bool Reader::key(std::string& name) {
    if (capture_.active()) {
        capture_.key(name);
    } else if (skipped_ == 0 && depth_ == 1) {
        top_key_ = name == "noteData" ? Slot::NoteList : name == "tracks" ? Slot::Tracks : Slot::Skip;
    } else if (skipped_ == 0 && depth_ == 3) {
        note_key_ = name == "beat" ? Slot::Beat : name == "track" ? Slot::Track : name == "len" ? Slot::Len : Slot::Skip;
        note_.has_mine |= name == "mine";
        note_.has_pn |= name == "pn";
    }
    return true;
}

bool Reader::scalar(const auto& make, const char* type) {
    if (in_pair_) capture_pair();
    if (capture_.active()) {
        capture_.value(make());
        return true;
    }
    if (skipped_ > 0) return true;
    const Slot slot = next_slot();
    if (slot == Slot::NoteList) {
        begin_note_list(type);
    } else if (slot != Slot::Skip) {
        store(slot, make());
    }
    return true;
}

bool Reader::number(const JsonNumber& n) {
    if (in_pair_ && pair_count_ < 2) {
        pair_[pair_count_++] = n;
        return true;
    }
    if (in_pair_ || capture_.active() || skipped_ > 0) return scalar([&n] { return number_json(n); }, "number");
    const Slot slot = next_slot();
    if (slot == Slot::Beat || slot == Slot::Track || slot == Slot::Len || slot == Slot::Tracks) {
        MemberValue& value = member(slot);
        value.shape = MemberValue::Shape::Number;
        value.first = n;
    } else if (slot == Slot::NoteList) {
        begin_note_list("number");
    } else if (slot != Slot::Skip) {
        store(slot, number_json(n));
    }
    return true;
}

bool Reader::open(ordered_json container) {
    if (++nesting_ > max_chart_data_depth) {
        too_deep_ = true;
        return false;
    }
    if (in_pair_) capture_pair();
    if (capture_.active()) {
        capture_.open(std::move(container));
        return true;
    }
    if (skipped_ > 0) {
        ++skipped_;
        return true;
    }
    const Slot slot = next_slot();
    const bool is_array = container.is_array();
    switch (slot) {
    case Slot::Top:
        if (!is_array) top_object_ = true, depth_ = 1;
        if (is_array) start_capture(slot, std::move(container));
        break;
    case Slot::NoteList:
        begin_note_list(is_array ? "array" : "object");
        if (is_array) depth_ = 2;
        if (!is_array) skipped_ = 1;
        break;
    case Slot::Element:
        if (!is_array) note_ = NoteObject{}, depth_ = 3;
        if (is_array) start_capture(slot, std::move(container));
        break;
    case Slot::Skip:
        skipped_ = 1;
        break;
    default:  // a member read as a number or a pair
        capture_slot_ = slot;
        if (is_array) in_pair_ = true, pair_count_ = 0;
        if (!is_array) start_capture(slot, std::move(container));
    }
    return true;
}

bool Reader::close() {
    --nesting_;
    if (in_pair_ && pair_count_ == 2) {
        in_pair_ = false;
        MemberValue& value = member(capture_slot_);
        value.shape = MemberValue::Shape::Pair;
        value.first = pair_[0];
        value.second = pair_[1];
        return true;
    }
    if (in_pair_) capture_pair();
    if (capture_.active()) {
        if (capture_.close()) store(capture_slot_, capture_.take());
    } else if (skipped_ > 0) {
        --skipped_;
    } else {
        if (depth_ == 3) finish_note();
        --depth_;
    }
    return true;
}

// A value kept whole: the top value when it is not an object, a note that is
// not an object, or a member of another shape than expected.
void Reader::store(Slot slot, ordered_json value) {
    ordered_json* storage = nullptr;
    switch (slot) {
    case Slot::Top:
        top_other_ = std::move(value);
        return;
    case Slot::Element:
        return note_error([&] { throw_not_an_object(ValueName(element_, ""), value); });
    case Slot::Beat:
        storage = &beat_other_;
        break;
    case Slot::Track:
        storage = &track_other_;
        break;
    case Slot::Len:
        storage = &len_other_;
        break;
    default:
        storage = &tracks_other_;
    }
    *storage = std::move(value);
    MemberValue& member_value = member(slot);
    member_value.shape = MemberValue::Shape::Other;
    member_value.other = storage;
}

void Reader::start_capture(Slot slot, ordered_json container) {
    capture_slot_ = slot;
    capture_.start(std::move(container));
}

// The array read as a pair turned out to be something else: it is captured
// whole, numbers seen so far included.
void Reader::capture_pair() {
    in_pair_ = false;
    ordered_json elements = ordered_json::array();
    for (int i = 0; i < pair_count_; ++i) elements.push_back(number_json(pair_[i]));
    capture_.start(std::move(elements));
}

// A later "noteData" replaces an earlier one, as in a tree.
void Reader::begin_note_list(const char* type) {
    note_list_type_ = type;
    elements_ = 0;
    running_beat_ = Rational();
    notes_.clear();  // keeps the room reserved
    error_.clear();
}

void Reader::finish_note() {
    if (error_.empty()) note_error([&] { append_notes(note_, element_, running_beat_, notes_); });
}

void Reader::note_error(const auto& raise) {
    try {
        raise();
    } catch (const ChartDataError& e) {
        error_ = e.what();
    }
}

MemberValue& Reader::member(Slot slot) {
    switch (slot) {
    case Slot::Beat:
        return note_.beat;
    case Slot::Track:
        return note_.track;
    case Slot::Len:
        return note_.len;
    default:
        return tracks_;
    }
}

// The errors in the order a tree walk meets them: the top object, its
// "noteData", the notes, then "tracks".
ChartDataNotes Reader::result() {
    if (too_deep_) {
        throw ChartDataError("chart data: nested deeper than " + std::to_string(max_chart_data_depth) + " levels");
    }
    if (!syntax_error_.empty()) throw ChartDataSyntaxError(syntax_error_);
    if (!top_object_) throw_not_an_object("chart data", top_other_);
    if (note_list_type_ == nullptr) throw_missing_member("chart data", "noteData");
    if (std::string_view(note_list_type_) != "array") {
        throw ChartDataError(std::string("noteData: expected an array, got ") + note_list_type_);
    }
    if (!error_.empty()) throw ChartDataError(error_);
    sort_notes_by_beat(notes_);
    if (tracks_.shape == MemberValue::Shape::Absent) throw_missing_member("chart data", "tracks");
    return ChartDataNotes{std::move(notes_), count_of(tracks_, "tracks")};
}

}  // namespace

ChartDataNotes read_chart_data(std::string_view json_text) {
    Reader reader;
    reader.expect_bytes(json_text.size());
    ordered_json::sax_parse(json_text.begin(), json_text.end(), &reader);
    return reader.result();
}

ChartDataNotes read_chart_data(std::istream& json_text) {
    Reader reader;
    const std::istream::pos_type start = json_text.tellg();
    if (start != std::istream::pos_type(-1) && json_text.seekg(0, std::ios::end)) {
        const std::streamoff size = json_text.tellg() - start;
        if (json_text.seekg(start) && size > 0) reader.expect_bytes(static_cast<std::size_t>(size));
    }
    json_text.clear();
    ordered_json::sax_parse(json_text, &reader);
    return reader.result();
}

}  // namespace qel::convert

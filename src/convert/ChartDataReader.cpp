// read_chart_data, and what the streaming reader (ChartDataSax.h) makes of
// the values it keeps.
#include "convert/ChartDataReader.h"

#include "ChartDataSax.h"
#include "files/RegularFile.h"

#include <istream>
#include <iterator>
#include <memory>

namespace qel::convert {

namespace detail {

void ChartDataSax::store(Slot slot, ordered_json value) {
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

void ChartDataSax::start_capture(Slot slot, ordered_json container) {
    capture_slot_ = slot;
    capture_.start(std::move(container));
}

// The array read as a pair turned out to be something else: it is captured
// whole, numbers seen so far included.
void ChartDataSax::capture_pair() {
    in_pair_ = false;
    ordered_json elements = ordered_json::array();
    for (int i = 0; i < pair_count_; ++i) elements.push_back(number_json(pair_[i]));
    capture_.start(std::move(elements));
}

// A later "noteData" replaces an earlier one, as in a tree.
void ChartDataSax::begin_note_list(const char* type) {
    note_list_type_ = type;
    elements_ = 0;
    running_beat_ = chart::Rational();
    notes_.clear();  // keeps the room reserved
    error_.clear();
}

void ChartDataSax::finish_note() {
    if (error_.empty()) note_error([&] { append_notes(note_, element_, running_beat_, notes_); });
}

void ChartDataSax::note_error(const auto& raise) {
    try {
        raise();
    } catch (const ChartDataError& e) {
        error_ = e.what();
    }
}

MemberValue& ChartDataSax::member(Slot slot) {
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
ChartDataNotes ChartDataSax::result() {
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

}  // namespace detail

ChartDataNotes read_chart_data(std::string_view json_text) {
    detail::ChartDataSax reader;
    reader.expect_bytes(json_text.size());
    ordered_json::sax_parse(json_text.begin(), json_text.end(), &reader);
    return reader.result();
}

ChartDataNotes read_chart_data(std::istream& json_text) {
    detail::ChartDataSax reader;
    const std::istream::pos_type start = json_text.tellg();
    if (start != std::istream::pos_type(-1) && json_text.seekg(0, std::ios::end)) {
        const std::streamoff size = json_text.tellg() - start;
        if (json_text.seekg(start) && size > 0) reader.expect_bytes(static_cast<std::size_t>(size));
    }
    json_text.clear();
    ordered_json::sax_parse(json_text, &reader);
    return reader.result();
}

namespace {

// The pieces of a file in turn, for the parser's input: a buffer refilled
// from the file whenever the parser has taken all of it.
class FilePieces {
public:
    explicit FilePieces(files::RegularFile& file) : file_(file), buffer_(new char[piece_bytes]) { refill(); }

    bool at_end() const { return next_ == end_; }
    const char& current() const { return *next_; }
    void advance() {
        if (++next_ == end_) refill();
    }

private:
    static constexpr std::size_t piece_bytes = std::size_t{1} << 20;

    void refill() {
        next_ = buffer_.get();
        end_ = next_ + file_.read_some(buffer_.get(), piece_bytes);
    }

    files::RegularFile& file_;
    std::unique_ptr<char[]> buffer_;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
};

// An input iterator over FilePieces; the default one is the end.
class PieceIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    PieceIterator() = default;
    explicit PieceIterator(FilePieces& pieces) : pieces_(&pieces) {}

    reference operator*() const { return pieces_->current(); }
    PieceIterator& operator++() {
        pieces_->advance();
        return *this;
    }
    friend bool operator==(const PieceIterator& a, const PieceIterator& b) { return a.done() == b.done(); }

private:
    bool done() const { return pieces_ == nullptr || pieces_->at_end(); }

    FilePieces* pieces_ = nullptr;
};

}  // namespace

ChartDataNotes read_chart_data(files::RegularFile& json_file) {
    detail::ChartDataSax reader;
    reader.expect_bytes(json_file.size_at_open());
    FilePieces pieces(json_file);
    ordered_json::sax_parse(PieceIterator(pieces), PieceIterator(), &reader);
    return reader.result();
}

}  // namespace qel::convert

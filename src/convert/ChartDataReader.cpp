// read_chart_data, and what the streaming reader (ChartDataSax.h) makes of
// the values it keeps.
#include "convert/ChartDataReader.h"

#include "ChartDataSax.h"

#include <istream>

namespace qel::convert {

namespace detail {

// A value kept whole: the top value when it is not an object, a note that is
// not an object, and a note's "beat", "track" or "len" or the top's "tracks"
// when it is neither a number nor a pair of numbers. Each is kept only to be
// shown in its error message: a note that is not an object is refused at once,
// a note's member when its note ends, the top value and "tracks" in result().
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

// A later "noteData" replaces an earlier one: of members of the same name the
// last counts.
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

// The first error in this order, whatever the order of the members in the
// text: the top value, its "noteData", the notes, then "tracks".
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

// A stream's buffer tells how many bytes can be read without waiting: all of
// a string stream's text, the rest of a file. Room for the notes of that many
// is reserved up front.
ChartDataNotes read_chart_data(std::istream& json_text) {
    detail::ChartDataSax reader;
    const std::streamsize available = json_text.rdbuf()->in_avail();
    if (available > 0) reader.expect_bytes(static_cast<std::size_t>(available));
    ordered_json::sax_parse(json_text, &reader);
    return reader.result();
}

ChartDataNotes read_chart_data(std::string_view json_text) {
    detail::ChartDataSax reader;
    reader.expect_bytes(json_text.size());
    ordered_json::sax_parse(json_text.begin(), json_text.end(), &reader);
    return reader.result();
}

}  // namespace qel::convert

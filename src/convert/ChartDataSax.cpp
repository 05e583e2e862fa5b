// The events of the streaming chart data reader: where each value goes.
#include "ChartDataSax.h"

namespace qel::convert::detail {

namespace {

// Tells a whole number written out in digits from one with a point or exponent: "-12" passes,
// while "4.0", "1e3" and a lone "-" do not.
bool is_whole_literal(const std::string& text) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

bool ChartDataSax::null() {
    // The value is passed as a function that builds it, so nothing is built for a member that is
    // skipped.
    return scalar([] { return ordered_json(nullptr); }, "null");
}

bool ChartDataSax::boolean(bool value) {
    return scalar([value] { return ordered_json(value); }, "boolean");
}

bool ChartDataSax::string(std::string& value) {
    return scalar([&value] { return ordered_json(std::move(value)); }, "string");
}

bool ChartDataSax::number_integer(std::int64_t value) {
    JsonNumber n;
    n.whole = value;
    return number(n);
}

bool ChartDataSax::number_unsigned(std::uint64_t value) {
    JsonNumber n;
    n.kind = JsonNumber::Kind::Unsigned;
    n.unsigned_whole = value;
    return number(n);
}

// Whole numbers too large for 64 bits come here with their digits.
bool ChartDataSax::number_float(double value, const std::string& text) {
    JsonNumber n;
    n.kind = JsonNumber::Kind::Real;
    n.real = value;
    if (is_whole_literal(text)) {
        // The double has already lost digits here: 18446744073709551617 would read as 2^64. The
        // text still has them all, so the exact value is taken from it; real stays set for error
        // messages.
        n.kind = JsonNumber::Kind::BigWhole;
        n.big = chart::Rational(mpz_class(text), mpz_class(1));
    }
    return number(n);
}

// Says where the value now starting belongs: depth 0 is outside the top value, 1 in the top
// object, 2 in the note list, 3 in a note. Call it once per value, and not for values inside a
// pair, a capture or a skipped container, because at depth 2 it also advances the element count.
Slot ChartDataSax::next_slot() {
    switch (depth_) {
    case 0:
        return Slot::Top;
    case 1:
        return top_key_;
    case 2:
        element_ = elements_++;
        // Once a note has failed, the later ones are skipped, which keeps the first error; they
        // are still counted.
        return element_ == 0 || !error_.empty() ? Slot::Skip : Slot::Element;  // the header is skipped unread
    default:
        return note_key_;
    }
}

bool ChartDataSax::key(std::string& name) {
    if (capture_.active()) {
        capture_.key(name);
    } else if (skipped_ == 0 && depth_ == 1) {
        top_key_ = name == "noteData" ? Slot::NoteList : name == "tracks" ? Slot::Tracks : Slot::Skip;
    } else if (skipped_ == 0 && depth_ == 3) {
        note_key_ = name == "beat"    ? Slot::Beat
                    : name == "track" ? Slot::Track
                    : name == "len"   ? Slot::Len
                                      : Slot::Skip;
        // Only the presence of these two keys is noted. Their values are skipped, so "mine": false
        // sets the flag just as true does.
        note_.has_mine |= name == "mine";
        note_.has_pn |= name == "pn";
    }
    return true;
}

bool ChartDataSax::scalar(const auto& make, const char* type) {
    // Anything but a number means the array is no pair. The switch to a capture must come first,
    // so that this value joins the numbers already seen: [1, "x"] is kept whole.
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

bool ChartDataSax::number(const JsonNumber& n) {
    if (in_pair_ && pair_count_ < 2) {
        pair_[pair_count_++] = n;
        return true;
    }
    // A third number in a pair also goes through scalar, which turns [1, 2, 3] into a capture.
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

// The container itself is built only when it is captured: most are note
// objects and beat pairs, read without one.
bool ChartDataSax::open(bool is_array) {
    auto container = [is_array] { return is_array ? ordered_json::array() : ordered_json::object(); };
    // Counts every container, skipped and captured ones included, so the limit holds wherever the
    // nesting is. Returning false stops the parser, and result() reports the depth.
    if (++nesting_ > max_chart_data_depth) {
        too_deep_ = true;
        return false;
    }
    if (in_pair_) capture_pair();
    if (capture_.active()) {
        capture_.open(container());
        return true;
    }
    if (skipped_ > 0) {
        // While skipping, only this count moves; depth_ stays put, so reading resumes at the same
        // level when it is back to 0.
        ++skipped_;
        return true;
    }
    const Slot slot = next_slot();
    switch (slot) {
    case Slot::Top:
        if (!is_array) top_object_ = true, depth_ = 1;
        if (is_array) start_capture(slot, container());
        break;
    case Slot::NoteList:
        begin_note_list(is_array ? "array" : "object");
        if (is_array) depth_ = 2;
        // An object in place of the list is passed over; result() refuses it later by the type
        // recorded above.
        if (!is_array) skipped_ = 1;
        break;
    case Slot::Element:
        if (!is_array) note_.clear(), depth_ = 3;
        if (is_array) start_capture(slot, container());
        break;
    case Slot::Skip:
        skipped_ = 1;
        break;
    default:  // a member read as a number or a pair
        // close() needs this slot to know which member the pair belongs to. An array is taken for
        // a pair until its contents show otherwise, with depth_ unchanged.
        capture_slot_ = slot;
        if (is_array) in_pair_ = true, pair_count_ = 0;
        if (!is_array) start_capture(slot, container());
    }
    return true;
}

bool ChartDataSax::close() {
    --nesting_;
    if (in_pair_ && pair_count_ == 2) {
        in_pair_ = false;
        MemberValue& value = member(capture_slot_);
        value.shape = MemberValue::Shape::Pair;
        value.first = pair_[0];
        value.second = pair_[1];
        return true;
    }
    // The array ended with fewer than two numbers, as [] or [7] does. It becomes a capture that
    // the next lines close and store at once.
    if (in_pair_) capture_pair();
    if (capture_.active()) {
        if (capture_.close()) store(capture_slot_, capture_.take());
    } else if (skipped_ > 0) {
        --skipped_;
    } else {
        // A note is worked out only at its end, as its members may come in any order. This has to
        // happen before depth_ drops back to the list's level.
        if (depth_ == 3) finish_note();
        --depth_;
    }
    return true;
}

}  // namespace qel::convert::detail

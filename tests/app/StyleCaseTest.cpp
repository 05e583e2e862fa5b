// The Style column's case mapping, now done without Qt, gives what QString's
// own mappings gave the window: every character, first or not.
#include "editlist/CaseMapping.h"

#include <gtest/gtest.h>

#include <QString>

namespace qel::app::test {
namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

TEST(StyleCase, EveryCharacterMapsAsQStringMapsIt) {
    int differences = 0;
    for (char32_t code = 1; code <= 0x10ffff; ++code) {
        if (code >= 0xd800 && code <= 0xdfff) continue;  // no characters
        const QString character = QString::fromUcs4(&code, 1);
        const std::string alone = utf8(character);
        const std::string first = editlist::capitalised(alone);
        const std::string later = editlist::capitalised("a" + alone);
        const bool same = first == utf8(character.toUpper()) && later == "A" + utf8(character.toLower());
        if (!same && ++differences <= 10) ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(code);
    }
    EXPECT_EQ(differences, 0);
}

TEST(StyleCase, WordsMapAsQStringMapsThem) {
    // A final capital sigma, a dotted capital I, a letter that grows, a first
    // letter outside the BMP, a combining mark after the first letter.
    for (const char* style : {"\u039f\u0394\u039f\u03a3", "\u0130STANBUL", "\u00dfolo", "\U00010428\U00010400",
                              "e\u0301T\u00c9", "single", "DOUBLE", " single", ""}) {
        const QString text = QString::fromUtf8(style);
        const QString expected = text.left(text.isEmpty() ? 0 : (text.at(0).isHighSurrogate() ? 2 : 1)).toUpper() +
                                 text.mid(text.isEmpty() ? 0 : (text.at(0).isHighSurrogate() ? 2 : 1)).toLower();
        EXPECT_EQ(editlist::capitalised(style), utf8(expected)) << style;
    }
}

}  // namespace
}  // namespace qel::app::test

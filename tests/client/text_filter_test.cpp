/*
 * Tests TextFilter, which decides whether a UTF-16 text contains any word from a keyword set. A
 * table of named cases pins down single behaviours: empty words, prefix-only words, folding of
 * ASCII case and full-width forms but of no other letters, surrogate pairs, overlaps where a
 * partial match must continue along a shorter word, and long words found through their openings.
 * Further tests check clearing and replacing the keyword set, and compare the filter with a plain
 * substring search over random inputs. The last test loads thousands of words over a wide
 * alphabet.
 */
#include "client/text_filter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using chat::TextFilter;

// One row of the table. name becomes the test's name, words are added in order to a fresh filter,
// and restricted is the expected result of isRestricted on text.
struct FilterCase {
    const char* name;
    std::vector<std::u16string> words;
    std::u16string text;
    bool restricted;
};

// gtest calls this to print a case in its messages; only the name is printed.
void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.name;
}

class TextFilterCases : public ::testing::TestWithParam<FilterCase> {};

TEST_P(TextFilterCases, FindsWordsInText) {
    const FilterCase& c = GetParam();
    TextFilter filter;
    for (const auto& word : c.words) {
        filter.addKeyword(word);
    }
    EXPECT_EQ(filter.isRestricted(c.text), c.restricted);
}

// The lambda at the end turns each row's name into the test name, so names must be unique and made
// of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    TextFilter, TextFilterCases,
    ::testing::Values(
        FilterCase{"NoWordsNeverRestricts", {}, u"任何文字", false},
        FilterCase{"EmptyWordIsIgnored", {u""}, u"abc", false},
        FilterCase{"ChineseWordInsideText", {u"法轮", u"赌博"}, u"这里有赌博网站", true},
        FilterCase{"TextWithoutWords", {u"法轮", u"赌博"}, u"正常的聊天内容", false},
        FilterCase{"WordAtTextEnd", {u"abc"}, u"xxabc", true},
        FilterCase{"WordPrefixOnly", {u"abcd"}, u"abc", false},
        FilterCase{"UpperCaseWordCatchesLowerCaseText", {u"ABC"}, u"xabcx", true},
        FilterCase{"LowerCaseWordCatchesUpperCaseText", {u"abc"}, u"xABCx", true},
        FilterCase{"FullWidthTextCaughtByHalfWidthWord", {u"abc!"}, u"ＡＢＣ！", true},
        FilterCase{"FullWidthWordCatchesHalfWidthText", {u"ａｂｃ"}, u"ABC", true},
        FilterCase{"OtherLettersAreNotFolded", {u"é"}, u"É", false},
        FilterCase{"IdeographicSpaceIsNotFolded", {u"a b"}, u"a\u3000b", false},
        FilterCase{"FailureLinkContinuesMatch", {u"abcd", u"bce"}, u"abce", true},
        FilterCase{"ShorterWordInsideLongerPath", {u"abcde", u"cd"}, u"abcdx", true},
        FilterCase{"ClassicOverlap", {u"he", u"she", u"his", u"hers"}, u"ushers", true},
        FilterCase{"UnknownUnitBreaksPartialMatch", {u"ab"}, u"a-b", false},
        FilterCase{"SurrogatePairWord", {u"\U0001F600"}, u"a\U0001F600b", true},
        FilterCase{"LongWordIsWholeText", {u"abcdef"}, u"ABCDEF", true},
        FilterCase{"LongWordLacksItsLastUnit", {u"abcdef"}, u"abcdex abcde", false},
        FilterCase{"LongWordsOpeningDiffersLater", {u"abcdx", u"abcdy"}, u"abcdz abcdy", true},
        FilterCase{"ShortWordRightAfterLongOpening", {u"abcdz", u"dq"}, u"abcdq", true},
        FilterCase{"ShortWordInsideLongWordsOpening", {u"abcdef", u"bc"}, u"xbcx", true},
        FilterCase{"LongWordAfterManyOpenings", {u"aaab"}, u"aaaaaaaaab", true},
        FilterCase{"HalfOfSurrogatePairIsNotTheWord", {u"\U0001F600"}, u"\U0001F601", false},
        FilterCase{"OneUnitWordInsideText", {u"q", u"abcd"}, u"xyzqxyz", true},
        FilterCase{"OneUnitWordAbsent", {u"q", u"abcd"}, u"abcx, xyz", false},
        // "b" ends both the opening of "ab" and that of "xyzb".
        FilterCase{"UnitEndingBothOpeningsShortWord", {u"ab", u"xyzb"}, u"zzab", true},
        FilterCase{"UnitEndingBothOpeningsLongWord", {u"ab", u"xyzb"}, u"zxyzb", true},
        FilterCase{"UnitEndingBothOpeningsNeither", {u"ab", u"xyzb"}, u"b zb yzb xb", false},
        FilterCase{"WordsBetweenUnitsOfNoWord", {u"ab", u"cdef"}, u"，ab，", true},
        FilterCase{"LongWordAfterUnitsOfNoWord", {u"ab", u"cdef"}, u"，。cdef", true}),
    [](const auto& param) { return std::string(param.param.name); });

// One filter is edited several times: after clearKeywords nothing matches, and words added later
// take effect at the next isRestricted.
TEST(TextFilter, ClearingRemovesEveryWordAndLaterWordsApply) {
    TextFilter filter;
    filter.addKeyword(u"old");
    EXPECT_TRUE(filter.isRestricted(u"an old word"));
    filter.clearKeywords();
    EXPECT_FALSE(filter.hasKeywords());
    EXPECT_FALSE(filter.isRestricted(u"an old word"));
    filter.addKeyword(u"new");
    EXPECT_TRUE(filter.isRestricted(u"brand new"));
    filter.addKeyword(u"word");  // added after a test: the next test sees it
    EXPECT_TRUE(filter.isRestricted(u"an old word"));

    // replaceKeywords drops every earlier word, "new" and "word" here, so only the member of the
    // set still matches.
    filter.replaceKeywords(std::set<std::u16string>{u"其他"});
    EXPECT_FALSE(filter.isRestricted(u"brand new word"));
    EXPECT_TRUE(filter.isRestricted(u"其他的"));
}

// Random words and texts over a small alphabet, so that overlaps, failure paths and shared
// openings are frequent, checked against a plain search of every word: short words and texts,
// and words long enough to be found by their first four units.
TEST(TextFilter, AgreesWithWordByWordSearch) {
    // Seven units mixing ASCII case, two ideographs and a full-width letter, so pairs that are
    // equal after folding, such as 'a' and 'A', turn up often.
    const std::u16string alphabet = u"abAB中文ａ";
    std::mt19937 random(12345);
    auto randomText = [&](size_t minLength, size_t maxLength) {
        // The length is drawn uniformly from [minLength, maxLength]; with 0 and 12, texts have 0
        // to 12 units, the empty text included.
        std::u16string text(minLength + random() % (maxLength - minLength + 1), u' ');
        for (auto& unit : text) {
            unit = alphabet[random() % alphabet.size()];
        }
        return text;
    };
    // The reference folds both sides with the filter's own fold, so it checks the search and not
    // the folding table.
    auto folded = [](std::u16string text) {
        for (auto& unit : text) {
            unit = TextFilter::fold(unit);
        }
        return text;
    };
    struct Shape {
        size_t minWord, maxWord, maxText;
    };
    // First shape: words of 0 to 4 units, empty ones included, in texts of up to 12 units. Second
    // shape: words of 3 to 8 units in texts of up to 40, long enough for the search by openings.
    for (const Shape shape : {Shape{0, 4, 12}, Shape{3, 8, 40}}) {
        for (int round = 0; round < 2000; ++round) {
            TextFilter filter;
            // Each round has 0 to 5 words; with none, expected stays false.
            std::vector<std::u16string> words(random() % 6);
            for (auto& word : words) {
                word = randomText(shape.minWord, shape.maxWord);
                filter.addKeyword(word);
            }
            const std::u16string text = randomText(0, shape.maxText);
            bool expected = false;
            for (const auto& word : words) {
                // Empty words are skipped as EmptyWordIsIgnored requires, because find with an
                // empty needle would succeed at 0.
                expected = expected || (!word.empty() &&
                                        folded(text).find(folded(word)) != std::u16string::npos);
            }
            ASSERT_EQ(filter.isRestricted(text), expected)
                << "words up to " << shape.maxWord << ", round " << round;
        }
    }
}

// "b" ends the opening of "qb" and those of nine long words with different third units, too many
// to take their last two units as openings: the scan looks closer at every "b".
TEST(TextFilter, UnitEndingShortOpeningAndManyLongOnes) {
    TextFilter filter;
    filter.addKeyword(u"qb");
    // Adds xycb through xykb: nine words that share xy and the final b but differ in the third
    // unit.
    for (char16_t third = u'c'; third <= u'k'; ++third) {
        filter.addKeyword(std::u16string(u"xy") + third + u'b');
    }
    EXPECT_TRUE(filter.isRestricted(u"zzxyfb"));
    EXPECT_TRUE(filter.isRestricted(u"zqb"));
    // Every piece ends in b but completes no word: zyfb lacks the x, qfb has a unit between q and
    // b, the third unit of xyzb lies outside c to k, and the last b stands alone.
    EXPECT_FALSE(filter.isRestricted(u"zyfb qfb xyzb b"));
}

// Many words over units from the whole UTF-16 range (thousands of symbols): each is found where
// it stands in text made of units of no word, and that text alone is clean.
TEST(TextFilter, FindsEachOfManyWordsOverAWideAlphabet) {
    std::mt19937 random(777);
    // Units from 0x0100 up to 0xFEFF, so no unit of a word is in the ASCII filler. The range also
    // takes in surrogate values, which are used here singly.
    auto unitOfWords = [&] { return static_cast<char16_t>(0x0100 + random() % 0xFE00); };
    std::vector<std::u16string> words(3000);
    for (auto& word : words) {
        // Each word is 2 to 6 units long.
        word.resize(2 + random() % 5);
        for (auto& unit : word) {
            unit = unitOfWords();
        }
    }
    TextFilter filter;
    filter.replaceKeywords(words);
    const std::u16string filler = u"0123456789 ,.";
    for (size_t i = 0; i < words.size(); ++i) {
        std::u16string text;
        for (size_t n = random() % 12; n > 0; --n) {
            text += filler[random() % filler.size()];
        }
        // Filler alone, 0 to 11 units, must pass. The word then goes in at any position from the
        // start to the end, both included.
        ASSERT_FALSE(filter.isRestricted(text));
        text.insert(random() % (text.size() + 1), words[i]);
        ASSERT_TRUE(filter.isRestricted(text)) << "word " << i;
    }
}

}  // namespace

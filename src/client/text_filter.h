#pragma once
// The keyword filter and the invalid-nickname filter: a set of words and one question, "does this
// text contain any of them?". The chat client owns two filters; each is emptied and refilled when
// the server sends a new word list.
//
// Matching is Aho-Corasick over UTF-16 code units: one pass over the text, time linear in its
// length and independent of the number of words. Stretches of text where no word can start are
// passed over by a cheaper scan (see openings_). Words and text are folded the same way before
// they are compared:
//   - ASCII letters ignore case ("ABC" catches "abc");
//   - full-width ASCII forms U+FF01..U+FF5E count as their half-width forms U+0021..U+007E
//     (so "ＡＢＣ" and "ａｂｃ" are caught by "abc" too).
// Nothing else is folded: Chinese characters, other letters and surrogate pairs match unit for
// unit. Empty words are ignored (they would otherwise match every text).
//
// A filter compiles its automaton at the first test after a change, so even testing (a const
// operation) must not run on two threads at once; the chat client uses its filters on the window
// thread only.
#include <cstdint>
#include <string_view>
#include <vector>

namespace chat {

class TextFilter {
  public:
    TextFilter();

    // Removes every word (before a new list is loaded).
    void clearKeywords();
    void addKeyword(std::u16string_view word);
    // Replaces every word by `words` (any range of UTF-16 strings, such as a received word set).
    template <typename Words>
    void replaceKeywords(const Words& words) {
        clearKeywords();
        for (const auto& word : words) {
            addKeyword(word);
        }
    }
    // True when `text` contains one of the words; always false while the filter has none.
    bool isRestricted(std::u16string_view text) const;
    bool hasKeywords() const { return wordCount_ > 0; }

    // The folding applied to words and text, unit by unit.
    static char16_t fold(char16_t unit);

  private:
    using Symbol = uint16_t;  // dense number of a folded unit that occurs in some word; 0: none
    using StateId = uint32_t;

    struct TrieNode {
        std::vector<std::pair<Symbol, StateId>> children;  // sorted by symbol
        bool terminal = false;
    };

    void compile() const;
    // Draws the units' codes and fills the openings' tables.
    void compileScan() const;
    // Calls `visit` with every unit whose folded form is `folded` (itself included).
    template <typename Visit>
    static void forEachUnitFoldingTo(char16_t folded, Visit visit);
    // Collects the openings below `node` (their symbols, the oldest highest) and marks in
    // `endings` (by symbol) the units that end them.
    void collectOpenings(StateId node, uint32_t depth, uint64_t path, std::vector<uint64_t>& found,
                         std::vector<uint64_t>& endings) const;
    // The key of an opening: its units' codes combined as the scan combines them.
    uint64_t openingKey(uint64_t symbols) const;
    // The first unit from `from` on whose test says "maybe" (or the text's size); `recent`
    // carries the codes of the units before `from` in and those up to that unit out.
    size_t firstMaybe(std::u16string_view text, size_t from, uint64_t& recent) const;
    // Where the scan goes on after the test at `at` said "maybe": the last unit settled (at
    // least `at`), the text's size when no word is in it, or kFound.
    size_t lookCloser(std::u16string_view text, size_t at, uint64_t recent) const;
    uint64_t recentCodes(std::u16string_view text, size_t at) const;
    StateId next(StateId state, Symbol symbol) const;
    Symbol symbolOf(char16_t unit) const {
        return static_cast<Symbol>(codeOfUnit_[unit] >> kSymbolShift);
    }

    // Built by addKeyword.
    std::vector<char16_t> foldedUnits_;  // the folded units that have a symbol
    Symbol symbolCount_ = 0;
    std::vector<TrieNode> trie_;
    size_t wordCount_ = 0;

    // The automaton, compiled from the trie before the first test after a change. Filters are
    // used on the window thread only, so the lazy compile needs no lock. Every stored state id
    // carries kMatch when a word ends at that state or at one of its suffix states.
    static constexpr StateId kMatch = 0x80000000u;
    struct State {
        uint32_t childBits;  // bit (symbol % 32) set for each edge: most misses skip the search
        StateId failure;
        uint32_t edgeBegin;
        uint32_t edgeCount;
    };
    struct Edge {
        Symbol symbol;
        StateId target;
    };
    mutable bool compiled_ = false;
    mutable std::vector<StateId> rootNext_;  // symbol -> state, for the root
    mutable std::vector<State> states_;
    mutable std::vector<Edge> edges_;  // each state's edges together, sorted by symbol
    // States up to this id are the root and its children (depth 0 or 1).
    mutable StateId lastShallowState_ = 0;

    // Where a word may start. Words of two or three units are known by their first two units
    // (their short opening), longer words by their first four (their long opening): four rather
    // than two keep the scan going through text whose letter pairs all open some word, as Latin
    // text does with a few thousand Latin words.
    //
    // Each unit has a code of 64 bits (the same for units that fold alike): bits 0-5 say how the
    // unit is tested, bits 6-7 why it is looked at closer, bits 8-23 hold its symbol, and bits
    // 24-63 are drawn at random at each compile. The scan keeps the codes of the last four units
    // in one word, `recent`: at each unit it shifts it right by 16 bits and XORs in the unit's
    // code, so the top 16 bits come from the unit alone, the 16 below from the unit and the one
    // before, and the lowest 32 from three and four units. Before the unit's one test `recent`
    // is shifted right by the amount in the code's bits 0-5: by 0 at a unit that ends long
    // openings (all four units count), by 32 at one that ends short openings (two count), by 48
    // at one to be looked at closer whatever came before it (it is a word itself, or it ends both
    // kinds of opening; see compileScan). The shifted word is the unit's key: its low 19 bits pick
    // one bit of the first table, which is set for the key of every opening. Units with no symbol
    // have key 0, whose bit is kept clear. So one table load and one bit test settle each unit; a
    // "maybe" (a real opening, or now and then a chance one) is checked against a second table, and
    // only then does the automaton read.
    static constexpr uint64_t kShiftBits = 0x3F;
    static constexpr uint64_t kTestsLong = 0;
    static constexpr uint64_t kTestsShort = 32;
    static constexpr uint64_t kTestsUnit = 48;
    static constexpr uint64_t kOneUnitWord = 0x40;
    static constexpr uint64_t kEndsBoth = 0x80;
    static constexpr unsigned kSymbolShift = 8;
    static constexpr uint64_t kRandomBits = ~uint64_t{0} << 24;
    // Any unit -> its code (the symbol is set by addKeyword, the rest by compile).
    mutable std::vector<uint64_t> codeOfUnit_;

    class Openings {
      public:
        void clear() {
            first_.assign(kFirstWords, 0);
            second_.assign(kSecondWords, 0);
        }
        void add(uint64_t key) {
            first_[firstWord(key)] |= uint64_t{1} << (key % 64);
            const uint64_t at = secondBit(key);
            second_[at / 64] |= uint64_t{1} << (at % 64);
        }
        bool firstHolds(uint64_t key) const {
            return ((first_[firstWord(key)] >> (key % 64)) & 1) != 0;
        }
        bool secondHolds(uint64_t key) const {
            const uint64_t at = secondBit(key);
            return ((second_[at / 64] >> (at % 64)) & 1) != 0;
        }
        bool mayHold(uint64_t key) const { return firstHolds(key) && secondHolds(key); }

      private:
        static constexpr unsigned kFirstBits = 19;   // 64 KiB
        static constexpr unsigned kSecondBits = 18;  // 32 KiB
        static constexpr size_t kFirstWords = (size_t{1} << kFirstBits) / 64;
        static constexpr size_t kSecondWords = (size_t{1} << kSecondBits) / 64;
        static size_t firstWord(uint64_t key) { return (key / 64) % kFirstWords; }
        static uint64_t secondBit(uint64_t key) {
            return (key * 0x9E3779B97F4A7C15u) >> (64 - kSecondBits);
        }

        std::vector<uint64_t> first_;
        std::vector<uint64_t> second_;
    };
    mutable Openings openings_;
};

}  // namespace chat

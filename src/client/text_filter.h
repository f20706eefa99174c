#pragma once
// The keyword filter and the invalid-nickname filter: a set of words and one question, "does this
// text contain any of them?". The chat client owns two filters; each is emptied and refilled when
// the server sends a new word list.
//
// Matching is Aho-Corasick over UTF-16 code units: one pass over the text, time linear in its
// length and independent of the number of words. Stretches of text where no word can start are
// passed over by a cheaper scan (see openings_). Words and text are folded
// the same way before they are compared:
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
    // Calls `visit` with every unit whose folded form is `folded` (itself included).
    template <typename Visit>
    static void forEachUnitFoldingTo(char16_t folded, Visit visit);
    // Adds the openings below `node` and marks in `endings` (by symbol) the units that end them.
    void markOpenings(StateId node, uint32_t depth, uint64_t window,
                      std::vector<uint32_t>& endings) const;
    StateId next(StateId state, Symbol symbol) const;
    Symbol symbolAt(std::u16string_view text, size_t at) const {
        return static_cast<Symbol>(symbolOfUnit_[text[at]]);
    }

    // Built by addKeyword.
    std::vector<Symbol> symbolOfFolded_;  // folded unit -> symbol
    std::vector<char16_t> foldedUnits_;   // the folded units that have a symbol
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
    // Any unit -> symbol of its folded form in the low 16 bits, and above them what the unit may
    // complete: a word of its own (kOneUnitWord), the opening of a word of two or three units as
    // its second unit (kEndsShortOpening), that of a longer word as its fourth (kEndsLongOpening).
    static constexpr uint32_t kOneUnitWord = 0x10000u;
    static constexpr uint32_t kEndsShortOpening = 0x20000u;
    static constexpr uint32_t kEndsLongOpening = 0x40000u;
    // Both openings end at such a unit: the scan cannot settle it with one test.
    static constexpr uint32_t kEndsBoth = 0x80000u;
    mutable std::vector<uint32_t> symbolOfUnit_;
    mutable std::vector<char16_t> unitsInTable_;  // the folded units set in symbolOfUnit_
    mutable std::vector<StateId> rootNext_;       // symbol -> state, for the root
    mutable std::vector<State> states_;
    mutable std::vector<Edge> edges_;  // each state's edges together, sorted by symbol
    // States up to this id are the root and its children (depth 0 or 1).
    mutable StateId lastShallowState_ = 0;
    // The openings of the words of two or three units (their first two symbols, the upper half of
    // the key zero) and of four and more (their first four), as one Bloom filter: each opening sets
    // two bits chosen by a hash of its symbols, and a test that finds both bits set says "maybe"
    // (a real opening or, rarely, a collision), one that does not says "no".
    class Openings {
      public:
        void clear() { bits_.assign(kWords, 0); }
        void add(uint64_t symbols) {
            const uint64_t hash = mix(symbols);
            set(hash >> kShift);
            set((hash >> (kShift - kBits)) & kMask);
        }
        // Only the first bit, 0 or 1: the cheap test that the scan makes at every unit.
        uint64_t firstBit(uint64_t symbols) const { return bit(mix(symbols) >> kShift); }
        bool mayHold(uint64_t symbols) const {
            const uint64_t hash = mix(symbols);
            return (bit(hash >> kShift) & bit((hash >> (kShift - kBits)) & kMask)) != 0;
        }

      private:
        static constexpr unsigned kBits = 18;  // 32 KiB of bits
        static constexpr unsigned kShift = 64 - kBits;
        static constexpr uint64_t kMask = (uint64_t{1} << kBits) - 1;
        static constexpr size_t kWords = (size_t{1} << kBits) / 64;
        static uint64_t mix(uint64_t symbols) { return (symbols + 1) * 0x9E3779B97F4A7C15u; }
        void set(uint64_t at) { bits_[at / 64] |= uint64_t{1} << (at % 64); }
        uint64_t bit(uint64_t at) const { return (bits_[at / 64] >> (at % 64)) & 1; }

        std::vector<uint64_t> bits_;
    };
    // Where a word may start. The scan keeps the last four symbols of the text. At a unit that
    // ends the opening of a short word it tests the last two, at one that ends the opening of a
    // long word all four (one test either way, as most units end only one kind); while the test
    // says "no", no word starts at the unit before (short words) nor three units back (long
    // words), and the scan goes on. A "maybe" hands the text from three units back to the
    // automaton until it is at most one unit deep again. Four units rather than two for the
    // longer words keep the scan going through text whose letter pairs all open some word, as
    // Latin text does with a few thousand Latin words.
    mutable Openings openings_;
};

}  // namespace chat

#include "client/text_filter.h"

#include <algorithm>
#include <cstdint>

namespace chat {

namespace {
constexpr size_t kUnitCount = 0x10000;
// What a symbol's unit may end, found while the openings are collected.
constexpr uint64_t kEndsShortOpening = 1;
constexpr uint64_t kEndsLongOpening = 2;
// lookCloser's answer when a word was found.
constexpr size_t kFound = SIZE_MAX;

// SplitMix64: the codes are random, but the same for the same words in the same order.
uint64_t nextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}
}  // namespace

TextFilter::TextFilter() : codeOfUnit_(kUnitCount, kTestsUnit) {
    clearKeywords();
}

char16_t TextFilter::fold(char16_t unit) {
    if (unit >= 0xFF01 && unit <= 0xFF5E) {
        unit = static_cast<char16_t>(unit - 0xFF01 + 0x21);
    }
    if (unit >= u'A' && unit <= u'Z') {
        unit = static_cast<char16_t>(unit - u'A' + u'a');
    }
    return unit;
}

template <typename Visit>
void TextFilter::forEachUnitFoldingTo(char16_t folded, Visit visit) {
    visit(folded);
    if (folded >= u'a' && folded <= u'z') {
        visit(static_cast<char16_t>(folded - u'a' + u'A'));
        visit(static_cast<char16_t>(folded - u'a' + 0xFF21));  // full-width capital
    }
    if (folded >= 0x21 && folded <= 0x7E) {
        visit(static_cast<char16_t>(folded - 0x21 + 0xFF01));
    }
}

// The unit tables are not refilled whole: only the entries of the units in use are reset.
void TextFilter::clearKeywords() {
    for (const char16_t folded : foldedUnits_) {
        forEachUnitFoldingTo(folded, [&](char16_t unit) { codeOfUnit_[unit] = kTestsUnit; });
    }
    foldedUnits_.clear();
    symbolCount_ = 0;
    trie_.assign(1, TrieNode{});
    wordCount_ = 0;
    compiled_ = false;
}

void TextFilter::addKeyword(std::u16string_view word) {
    if (word.empty()) {
        return;
    }
    StateId node = 0;
    for (const char16_t unit : word) {
        const char16_t folded = fold(unit);
        Symbol symbol = symbolOf(folded);
        if (symbol == 0) {
            symbol = ++symbolCount_;
            foldedUnits_.push_back(folded);
            const uint64_t code = uint64_t{symbol} << kSymbolShift | kTestsUnit;
            forEachUnitFoldingTo(folded, [&](char16_t same) { codeOfUnit_[same] = code; });
        }
        auto& children = trie_[node].children;
        const auto at = std::lower_bound(children.begin(), children.end(), symbol,
                                         [](const auto& edge, Symbol s) { return edge.first < s; });
        if (at != children.end() && at->first == symbol) {
            node = at->second;
            continue;
        }
        const auto child = static_cast<StateId>(trie_.size());
        children.insert(at, {symbol, child});
        trie_.emplace_back();  // may move `children`; it is not used again
        node = child;
    }
    trie_[node].terminal = true;
    ++wordCount_;
    compiled_ = false;
}

void TextFilter::compile() const {
    const size_t stateCount = trie_.size();

    // States are numbered breadth first: the shallow states, where text spends most of its
    // steps, lie together, and every state comes after its failure state.
    std::vector<StateId> order{0};
    std::vector<StateId> newId(stateCount, 0);
    for (size_t i = 0; i < order.size(); ++i) {
        for (const auto& [symbol, child] : trie_[order[i]].children) {
            newId[child] = static_cast<StateId>(order.size());
            order.push_back(child);
        }
    }
    states_.assign(stateCount, State{});
    edges_.clear();
    for (size_t state = 0; state < stateCount; ++state) {
        states_[state].edgeBegin = static_cast<uint32_t>(edges_.size());
        for (const auto& [symbol, child] : trie_[order[state]].children) {
            edges_.push_back({symbol, newId[child]});
            states_[state].childBits |= uint32_t{1} << (symbol % 32);
        }
        states_[state].edgeCount = static_cast<uint32_t>(edges_.size()) - states_[state].edgeBegin;
    }

    // Failure states and match marks, in breadth-first order so that both are known for every
    // shallower state (and set on the edges leading to it) before they are needed.
    rootNext_.assign(size_t{symbolCount_} + 1, 0);
    for (size_t state = 0; state < stateCount; ++state) {
        for (uint32_t edge = 0; edge < states_[state].edgeCount; ++edge) {
            Edge& e = edges_[states_[state].edgeBegin + edge];
            const StateId target = e.target;
            const StateId failure = state == 0 ? 0 : next(states_[state].failure, e.symbol);
            const bool matches = trie_[order[target]].terminal || (failure & kMatch) != 0;
            states_[target].failure = failure;
            e.target = target | (matches ? kMatch : 0);
            if (state == 0) {
                rootNext_[e.symbol] = e.target;
            }
        }
    }
    lastShallowState_ = static_cast<StateId>(states_[0].edgeCount);

    compileScan();
    compiled_ = true;
}

void TextFilter::compileScan() const {
    std::vector<uint64_t> openings;
    std::vector<uint64_t> endings(size_t{symbolCount_} + 1, 0);
    collectOpenings(0, 0, 0, openings, endings);
    // A unit that ends both kinds of opening is tested as the end of a short one when the long
    // openings that end at it have few different third units (Chinese words of two and of four
    // characters, say): their last two units are taken as openings too, and the automaton reads
    // from three units back either way. With many (Latin letters) it is looked at closer.
    std::vector<uint64_t> lastTwoOfLong;  // third and fourth symbols of each long opening
    for (const uint64_t symbols : openings) {
        if (symbols > 0xFFFFFFFFu) {
            lastTwoOfLong.push_back(symbols & 0xFFFFFFFFu);
        }
    }
    std::sort(lastTwoOfLong.begin(), lastTwoOfLong.end());
    lastTwoOfLong.erase(std::unique(lastTwoOfLong.begin(), lastTwoOfLong.end()),
                        lastTwoOfLong.end());
    std::vector<size_t> thirdUnits(size_t{symbolCount_} + 1, 0);
    for (const uint64_t lastTwo : lastTwoOfLong) {
        ++thirdUnits[lastTwo & 0xFFFF];
    }
    constexpr size_t kFewThirdUnits = 8;
    std::vector<uint64_t> tests(size_t{symbolCount_} + 1, kTestsLong);
    for (size_t symbol = 1; symbol <= symbolCount_; ++symbol) {
        const bool oneUnitWord = (rootNext_[symbol] & kMatch) != 0;
        const bool endsBoth = endings[symbol] == (kEndsShortOpening | kEndsLongOpening);
        if (oneUnitWord || (endsBoth && thirdUnits[symbol] > kFewThirdUnits)) {
            tests[symbol] =
                kTestsUnit | (oneUnitWord ? kOneUnitWord : 0) | (endsBoth ? kEndsBoth : 0);
        } else if (endings[symbol] & kEndsShortOpening) {
            tests[symbol] = kTestsShort;
        }
    }
    for (const uint64_t lastTwo : lastTwoOfLong) {
        if (tests[lastTwo & 0xFFFF] == kTestsShort) {
            openings.push_back(lastTwo);
        }
    }
    // Units with no symbol test key 0. Should an opening's key set that bit, other codes are
    // drawn (a few times at most: it only costs speed).
    uint64_t random = 0;
    for (int draw = 0; draw < 8; ++draw) {
        for (size_t symbol = 1; symbol <= symbolCount_; ++symbol) {
            uint64_t bits = nextRandom(random) & kRandomBits;
            if ((bits >> kTestsUnit) == 0) {
                bits |= uint64_t{1} << kTestsUnit;  // key 0 is for units with no symbol
            }
            const uint64_t code = bits | uint64_t{symbol} << kSymbolShift | tests[symbol];
            forEachUnitFoldingTo(foldedUnits_[symbol - 1],
                                 [&](char16_t unit) { codeOfUnit_[unit] = code; });
        }
        openings_.clear();
        for (const uint64_t symbols : openings) {
            openings_.add(openingKey(symbols));
        }
        for (const char16_t folded : foldedUnits_) {
            if ((codeOfUnit_[folded] & kShiftBits) == kTestsUnit) {
                openings_.add(codeOfUnit_[folded] >> kTestsUnit);
            }
        }
        if (!openings_.firstHolds(0)) {
            break;
        }
    }
}

// Walks the trie to depth 4: each node at depth 2 that a word of two or three units passes
// through, and each node at depth 4, is an opening.
void TextFilter::collectOpenings(StateId node, uint32_t depth, uint64_t path,
                                 std::vector<uint64_t>& found,
                                 std::vector<uint64_t>& endings) const {
    for (const auto& [symbol, child] : trie_[node].children) {
        const uint64_t reachedPath = path << 16 | symbol;
        const TrieNode& reached = trie_[child];
        if (depth + 1 == 4) {
            found.push_back(reachedPath);
            endings[symbol] |= kEndsLongOpening;
            continue;
        }
        if (depth + 1 == 2) {
            const bool shortWord =
                reached.terminal ||
                std::any_of(reached.children.begin(), reached.children.end(),
                            [&](const auto& edge) { return trie_[edge.second].terminal; });
            if (shortWord) {
                found.push_back(reachedPath);
                endings[symbol] |= kEndsShortOpening;
            }
        }
        collectOpenings(child, depth + 1, reachedPath, found, endings);
    }
}

// A long opening's symbols fill all 64 bits (no symbol is 0), a short one's the low 32.
uint64_t TextFilter::openingKey(uint64_t symbols) const {
    const bool isLong = symbols > 0xFFFFFFFFu;
    uint64_t recent = 0;
    for (int unit = isLong ? 3 : 1; unit >= 0; --unit) {
        const auto symbol = static_cast<Symbol>(symbols >> (16 * unit));
        recent = recent >> 16 ^ codeOfUnit_[foldedUnits_[symbol - 1]];
    }
    return isLong ? recent : recent >> kTestsShort;
}

inline TextFilter::StateId TextFilter::next(StateId state, Symbol symbol) const {
    state &= ~kMatch;
    while (state != 0) {
        const State& s = states_[state];
        if (((s.childBits >> (symbol % 32)) & 1) == 0) {
            state = s.failure & ~kMatch;
            continue;
        }
        // Binary search without branches on the comparisons (the edge counts vary too much
        // for a predictor): `edge` ends at the last edge whose symbol is not above `symbol`.
        const Edge* edge = edges_.data() + s.edgeBegin;
        for (uint32_t count = s.edgeCount; count > 1;) {
            const uint32_t half = count / 2;
            edge = edge[half].symbol <= symbol ? edge + half : edge;
            count -= half;
        }
        if (edge->symbol == symbol) {
            return edge->target;
        }
        state = s.failure & ~kMatch;
    }
    return rootNext_[symbol];
}

uint64_t TextFilter::recentCodes(std::u16string_view text, size_t at) const {
    uint64_t recent = 0;
    for (size_t back = at < 3 ? 0 : at - 3; back <= at; ++back) {
        recent = recent >> 16 ^ codeOfUnit_[text[back]];
    }
    return recent;
}

size_t TextFilter::lookCloser(std::u16string_view text, size_t at, uint64_t recent) const {
    const uint64_t code = codeOfUnit_[text[at]];
    if (code & kOneUnitWord) {
        return kFound;
    }
    const bool mayOpen = (code & kEndsBoth) ? openings_.mayHold(recent >> kTestsShort) ||
                                                  openings_.mayHold(recent >> kTestsLong)
                                            : openings_.secondHolds(recent >> (code & kShiftBits));
    if (!mayOpen) {
        return at;
    }
    // No word starts before at - 3: the automaton reads from there, at least up to `at`, and on
    // until it is at most one unit deep, when no word can have started before its last unit.
    StateId state = 0;
    for (size_t i = at < 3 ? 0 : at - 3; i < text.size(); ++i) {
        state = next(state, symbolOf(text[i]));
        if (state & kMatch) {
            return kFound;
        }
        if (i >= at && (state & ~kMatch) <= lastShallowState_) {
            return i;
        }
    }
    return text.size();
}

size_t TextFilter::firstMaybe(std::u16string_view text, size_t from, uint64_t& recent) const {
    const uint64_t* codeOfUnit = codeOfUnit_.data();
    uint64_t codesSoFar = recent;
    size_t at = from;
    for (; at < text.size(); ++at) {
        const uint64_t code = codeOfUnit[text[at]];
        codesSoFar = codesSoFar >> 16 ^ code;
        if (openings_.firstHolds(codesSoFar >> (code & kShiftBits))) {
            break;
        }
    }
    recent = codesSoFar;
    return at;
}

bool TextFilter::isRestricted(std::u16string_view text) const {
    if (wordCount_ == 0) {
        return false;
    }
    if (!compiled_) {
        compile();
    }
    uint64_t recent = 0;
    for (size_t at = firstMaybe(text, 0, recent); at < text.size();) {
        const size_t settled = lookCloser(text, at, recent);
        if (settled >= text.size()) {
            return settled == kFound;
        }
        if (settled != at) {
            recent = recentCodes(text, settled);
        }
        at = firstMaybe(text, settled + 1, recent);
    }
    return false;
}

}  // namespace chat

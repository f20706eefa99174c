#include "client/text_filter.h"

#include <algorithm>

namespace chat {

namespace {
constexpr size_t kUnitCount = 0x10000;
// The symbols of the last two units of a window of four.
constexpr uint64_t kLastTwo = 0xFFFFFFFFu;
}  // namespace

TextFilter::TextFilter() : symbolOfFolded_(kUnitCount, 0), symbolOfUnit_(kUnitCount, 0) {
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
        symbolOfFolded_[folded] = 0;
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
        Symbol& symbol = symbolOfFolded_[fold(unit)];
        if (symbol == 0) {
            symbol = ++symbolCount_;
            foldedUnits_.push_back(fold(unit));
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
    for (const char16_t folded : unitsInTable_) {
        forEachUnitFoldingTo(folded, [&](char16_t unit) { symbolOfUnit_[unit] = 0; });
    }
    unitsInTable_ = foldedUnits_;
    lastShallowState_ = static_cast<StateId>(states_[0].edgeCount);
    openings_.clear();
    std::vector<uint32_t> endings(size_t{symbolCount_} + 1, 0);
    markOpenings(0, 0, 0, endings);
    for (const char16_t folded : foldedUnits_) {
        const Symbol symbol = symbolOfFolded_[folded];
        uint32_t entry =
            symbol | endings[symbol] | ((rootNext_[symbol] & kMatch) ? kOneUnitWord : 0);
        if ((entry & kEndsShortOpening) && (entry & kEndsLongOpening)) {
            entry |= kEndsBoth;
        }
        forEachUnitFoldingTo(folded, [&](char16_t unit) { symbolOfUnit_[unit] = entry; });
    }
    compiled_ = true;
}

// Walks the trie to depth 4: each node at depth 2 that a word of two or three units passes
// through, and each node at depth 4, adds its path to the openings.
void TextFilter::markOpenings(StateId node, uint32_t depth, uint64_t window,
                              std::vector<uint32_t>& endings) const {
    for (const auto& [symbol, child] : trie_[node].children) {
        const uint64_t path = window << 16 | symbol;
        const TrieNode& reached = trie_[child];
        if (depth + 1 == 4) {
            openings_.add(path);
            endings[symbol] |= kEndsLongOpening;
            continue;
        }
        if (depth + 1 == 2) {
            const bool shortWord =
                reached.terminal ||
                std::any_of(reached.children.begin(), reached.children.end(),
                            [&](const auto& edge) { return trie_[edge.second].terminal; });
            if (shortWord) {
                openings_.add(path);
                endings[symbol] |= kEndsShortOpening;
            }
        }
        markOpenings(child, depth + 1, path, endings);
    }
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

bool TextFilter::isRestricted(std::u16string_view text) const {
    if (wordCount_ == 0) {
        return false;
    }
    if (!compiled_) {
        compile();
    }
    const uint32_t* symbolOfUnit = symbolOfUnit_.data();
    const Openings& openings = openings_;
    uint64_t window = 0;  // the symbols of the last four units, the newest lowest
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t entry = symbolOfUnit[text[i]];
        window = window << 16 | static_cast<Symbol>(entry);
        const uint64_t lastTwo = window & kLastTwo;
        // One test of the opening that this unit may end, and one branch for it and the other
        // reasons to look closer, which are rare in ordinary text.
        const uint64_t key = (entry & kEndsLongOpening) ? window : lastTwo;
        const uint32_t endsOpening = (entry / kEndsShortOpening) | (entry / kEndsLongOpening);
        if (((openings.firstBit(key) & endsOpening) | (entry & (kOneUnitWord | kEndsBoth))) == 0) {
            continue;
        }
        if (entry & kOneUnitWord) {
            return true;
        }
        if (!((entry & kEndsShortOpening) && openings.mayHold(lastTwo)) &&
            !((entry & kEndsLongOpening) && openings.mayHold(window))) {
            continue;
        }
        // No word starts before i - 3: the automaton reads from there, at least up to i, and on
        // until it is at most one unit deep, when no word can have started before its last unit.
        StateId state = 0;
        size_t at = i < 3 ? 0 : i - 3;
        for (;; ++at) {
            if (at == text.size()) {
                return false;
            }
            state = next(state, symbolAt(text, at));
            if (state & kMatch) {
                return true;
            }
            if (at >= i && (state & ~kMatch) <= lastShallowState_) {
                break;
            }
        }
        i = at;
        window = 0;
        for (size_t back = i < 3 ? 0 : i - 3; back <= i; ++back) {
            window = window << 16 | symbolAt(text, back);
        }
    }
    return false;
}

}  // namespace chat

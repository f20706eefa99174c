// The keyword filter with 5,000 words, none of which occurs in the text (so every run reads the
// whole text), over 1 MB (UTF-16) of mixed Chinese and Latin text and over one chat message of 64
// characters; next to Hyperscan on the same words and text, and to a plain word-by-word search.
//
// Both matchers answer the same question on the same bytes: the text is folded (TextFilter::fold)
// before either sees it, and Hyperscan gets the folded words as literals over the UTF-16LE bytes.
// A Hyperscan match that does not start on a unit boundary is no match for the filter, so it is
// passed over. Hyperscan is optional: without it (libhyperscan-dev) its cases are left out. The
// run ends with the filter's ratios to Hyperscan, taken from this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "client/text_filter.h"

#ifdef CHAT_BENCH_HYPERSCAN
#include <hs.h>
#endif

namespace {

constexpr size_t kTextUnits = 512 * 1024;  // 1 MB of UTF-16
constexpr size_t kMessageUnits = 64;
constexpr size_t kWordCount = 5000;

struct Workload {
    std::u16string text;  // folded
    std::u16string message;
    std::vector<std::u16string> words;  // as received (the filter folds them itself)
};

std::u16string foldedCopy(std::u16string_view text) {
    std::u16string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), chat::TextFilter::fold);
    return folded;
}

bool naiveIsRestricted(const std::vector<std::u16string>& foldedWords, std::u16string_view text) {
    const std::u16string folded = foldedCopy(text);
    return std::any_of(foldedWords.begin(), foldedWords.end(), [&](const std::u16string& word) {
        return folded.find(word) != std::u16string::npos;
    });
}

const Workload& workload() {
    static const Workload built = [] {
        std::mt19937 random(20261211);
        auto chinese = [&] { return static_cast<char16_t>(0x4E00 + random() % 2500); };
        auto latinWord = [&](size_t length) {
            std::u16string word;
            for (size_t i = 0; i < length; ++i) {
                word += static_cast<char16_t>(u'a' + random() % 26);
            }
            if (random() % 4 == 0) {
                word[0] = static_cast<char16_t>(word[0] - u'a' + u'A');
            }
            return word;
        };
        std::u16string text;
        const std::u16string punctuation = u"，。！？ ,.";
        while (text.size() < kTextUnits) {
            if (random() % 3 == 0) {
                text += latinWord(2 + random() % 7);
                text += u' ';
            } else {
                for (int i = 0, n = 2 + random() % 12; i < n; ++i) {
                    text += chinese();
                }
                text += punctuation[random() % punctuation.size()];
            }
        }
        text.resize(kTextUnits);

        Workload w;
        w.text = foldedCopy(text);
        w.message = w.text.substr(kTextUnits / 2, kMessageUnits);
        while (w.words.size() < kWordCount) {
            std::u16string word;
            if (w.words.size() % 2 == 0) {
                for (size_t i = 0, n = 2 + random() % 2; i < n; ++i) {
                    word += chinese();
                }
            } else {
                word = latinWord(4 + random() % 4);
            }
            if (w.text.find(foldedCopy(word)) == std::u16string::npos) {
                w.words.push_back(word);
            }
        }
        return w;
    }();
    return built;
}

const chat::TextFilter& loadedFilter() {
    static const chat::TextFilter filter = [] {
        chat::TextFilter loaded;
        loaded.replaceKeywords(workload().words);
        loaded.isRestricted(u"");  // compile outside the timing
        return loaded;
    }();
    return filter;
}

void BM_TextFilter(benchmark::State& state) {
    const std::u16string& text = workload().text;
    const chat::TextFilter& filter = loadedFilter();
    for (auto _ : state) {
        benchmark::DoNotOptimize(filter.isRestricted(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_TextFilter)->Unit(benchmark::kMicrosecond);

void BM_TextFilterMessage(benchmark::State& state) {
    const std::u16string& message = workload().message;
    const chat::TextFilter& filter = loadedFilter();
    for (auto _ : state) {
        benchmark::DoNotOptimize(filter.isRestricted(message));
    }
}
BENCHMARK(BM_TextFilterMessage)->Unit(benchmark::kNanosecond);

#ifdef CHAT_BENCH_HYPERSCAN

// The folded words compiled as literals for block mode, with one scratch space.
class HyperscanWords {
  public:
    explicit HyperscanWords(const std::vector<std::u16string>& words) {
        std::vector<const char*> expressions;
        std::vector<size_t> lengths;
        std::vector<unsigned> flags(words.size(), 0);
        std::vector<unsigned> ids;
        for (const auto& word : words) {
            folded_.push_back(foldedCopy(word));
        }
        for (size_t i = 0; i < folded_.size(); ++i) {
            expressions.push_back(reinterpret_cast<const char*>(folded_[i].data()));
            lengths.push_back(folded_[i].size() * 2);
            ids.push_back(static_cast<unsigned>(i));
        }
        hs_compile_error_t* error = nullptr;
        if (hs_compile_lit_multi(expressions.data(), flags.data(), ids.data(), lengths.data(),
                                 static_cast<unsigned>(expressions.size()), HS_MODE_BLOCK, nullptr,
                                 &database_, &error) != HS_SUCCESS) {
            std::fprintf(stderr, "Hyperscan compile failed: %s\n", error->message);
            hs_free_compile_error(error);
            std::abort();
        }
        if (hs_alloc_scratch(database_, &scratch_) != HS_SUCCESS) {
            std::abort();
        }
    }
    ~HyperscanWords() {
        hs_free_scratch(scratch_);
        hs_free_database(database_);
    }
    HyperscanWords(const HyperscanWords&) = delete;
    HyperscanWords& operator=(const HyperscanWords&) = delete;

    bool isRestricted(std::u16string_view text) const {
        Scan scan{this, false};
        hs_scan(database_, reinterpret_cast<const char*>(text.data()),
                static_cast<unsigned>(text.size() * 2), 0, scratch_, &HyperscanWords::onMatch,
                &scan);
        return scan.found;
    }

  private:
    struct Scan {
        const HyperscanWords* words;
        bool found;
    };
    // Stops the scan at the first match that starts on a unit boundary.
    static int onMatch(unsigned id, unsigned long long, unsigned long long to, unsigned,
                       void* context) {
        auto* scan = static_cast<Scan*>(context);
        const unsigned long long start = to - scan->words->folded_[id].size() * 2;
        scan->found = start % 2 == 0;
        return scan->found ? 1 : 0;
    }

    std::vector<std::u16string> folded_;
    hs_database_t* database_ = nullptr;
    hs_scratch_t* scratch_ = nullptr;
};

const HyperscanWords& hyperscanWords() {
    static const HyperscanWords words(workload().words);
    return words;
}

void BM_Hyperscan(benchmark::State& state) {
    const std::u16string& text = workload().text;
    const HyperscanWords& words = hyperscanWords();
    for (auto _ : state) {
        benchmark::DoNotOptimize(words.isRestricted(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_Hyperscan)->Unit(benchmark::kMicrosecond);

void BM_HyperscanMessage(benchmark::State& state) {
    const std::u16string& message = workload().message;
    const HyperscanWords& words = hyperscanWords();
    for (auto _ : state) {
        benchmark::DoNotOptimize(words.isRestricted(message));
    }
}
BENCHMARK(BM_HyperscanMessage)->Unit(benchmark::kNanosecond);

#endif

void BM_NaiveWordByWord(benchmark::State& state) {
    const Workload& w = workload();
    std::vector<std::u16string> foldedWords;
    for (const auto& word : w.words) {
        foldedWords.push_back(foldedCopy(word));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(naiveIsRestricted(foldedWords, w.text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.text.size() * 2));
}
BENCHMARK(BM_NaiveWordByWord)->Unit(benchmark::kMillisecond);

void BM_TextFilterLoad(benchmark::State& state) {
    const Workload& w = workload();
    for (auto _ : state) {
        chat::TextFilter filter;
        filter.replaceKeywords(w.words);
        benchmark::DoNotOptimize(filter.isRestricted(u"x"));
    }
}
BENCHMARK(BM_TextFilterLoad)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps the CPU time per iteration of each benchmark (the median when the
// run is repeated), for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median)) {
                seconds_[run.run_name.function_name] =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const char* what, const std::string& numerator,
                    const std::string& denominator) const {
        const auto top = seconds_.find(numerator);
        const auto bottom = seconds_.find(denominator);
        if (top != seconds_.end() && bottom != seconds_.end()) {
            std::printf("%s: %.2f\n", what, top->second / bottom->second);
        }
    }

  private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
#ifdef CHAT_BENCH_HYPERSCAN
    reporter.printRatio("1 MB, filter throughput / Hyperscan throughput", "BM_Hyperscan",
                        "BM_TextFilter");
    reporter.printRatio("64 characters, Hyperscan time / filter time", "BM_HyperscanMessage",
                        "BM_TextFilterMessage");
#else
    std::printf("Hyperscan is not installed (libhyperscan-dev): its cases were left out\n");
#endif
    return 0;
}

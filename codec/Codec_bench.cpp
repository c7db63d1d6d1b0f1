// Parse and Add against a plain single scan of the same 4096-unit text.
#include <benchmark/benchmark.h>

#include "PickDecoder.h"

namespace {

// The text holds tagged pieces, each followed by 500 'x'. Ids step by 7919, so the runs vary in
// length. The text is cut to exactly 4096 units, which can end inside a run.
std::u16string SampleText() {
    THiddenId codec;
    std::u16string text;
    std::int32_t id = 1000;
    while (text.size() < 4096) {
        text += codec.Inject(u"Some visible user interface text, ", id++ * 7919);
        text.append(500, u'x');
    }
    text.resize(4096);
    return text;
}

void PlainScan(benchmark::State& state) {
    std::u16string text = SampleText();
    for (auto _ : state) {
        // The cheapest useful pass: count the code units that could be digits.
        size_t count = 0;
        for (char16_t c : text)
            count += c >= 0x200B;
        benchmark::DoNotOptimize(count);
    }
    // Each iteration covers 4096 units of two bytes, so all three benchmarks report comparable
    // throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096 * 2);
}

void HiddenIdParse(benchmark::State& state) {
    std::u16string text = SampleText();
    THiddenId codec;
    std::vector<TDecodedString> list;
    for (auto _ : state) {
        // Parse appends, so the list is emptied each time to keep every iteration the same size.
        list.clear();
        benchmark::DoNotOptimize(codec.Parse(text, list));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096 * 2);
}

void PickDecoderAdd(benchmark::State& state) {
    std::u16string text = SampleText();
    TPickDecoder decoder(DefaultZeroWidthCharacters);
    std::vector<TPickString> list;
    for (auto _ : state) {
        // Emptied each time, so every iteration starts from an empty list.
        list.clear();
        benchmark::DoNotOptimize(decoder.Add(text, psName, list, u'&'));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096 * 2);
}

}  // namespace

// The three passes run over the same sample text, so their times compare directly.
BENCHMARK(PlainScan);
BENCHMARK(HiddenIdParse);
BENCHMARK(PickDecoderAdd);

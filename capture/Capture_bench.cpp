// The parts of a read that run for every framed move: parsing an in-context reply and decoding
// its texts.
#include <benchmark/benchmark.h>

#include "InContextRecord.h"
#include "PickRead.h"

namespace {

std::vector<std::uint8_t> TypicalReply(int texts) {
    THiddenId ids;
    std::vector<std::u16string> list;
    for (int i = 0; i < texts; ++i) list.push_back(ids.Inject(u"&Save all open documents", 1000 + i));
    return EncodeInContextReply({10, 20, 210, 44}, list);
}

void BM_ParseInContextReply(benchmark::State& state) {
    auto reply = TypicalReply(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ParseInContextReply(reply));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ParseInContextReply)->Arg(1)->Arg(16);

void BM_AddInAppReply(benchmark::State& state) {
    auto reply = TypicalReply(static_cast<int>(state.range(0)));
    TPickDecoder decoder(DefaultZeroWidthCharacters);
    for (auto _ : state) {
        TPickResult result(pkMove, {}, false);
        benchmark::DoNotOptimize(AddInAppReply(reply, decoder, result));
    }
}
BENCHMARK(BM_AddInAppReply)->Arg(1)->Arg(16);

}  // namespace

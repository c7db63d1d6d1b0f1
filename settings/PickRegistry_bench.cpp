// Loading and saving the settings text of 1,000 application records, as the picker does at start
// and after every change.
#include <benchmark/benchmark.h>

#include <string>

#include "PickRegistry.h"

namespace {

// Builds 1,000 records with distinct long paths and every field set, varying the destination and
// the fixed-language flag by index, plus an editor rectangle with area so that member is written
// too.
TPickRegistry ThousandApps() {
    TPickRegistry registry(u"bench.json");
    registry.EditorBounds = {100, 100, 900, 700};
    for (int i = 0; i < 1000; ++i) {
        std::u16string n;
        // The digits from to_string are ASCII, so widening each char gives the same text in
        // UTF-16.
        for (char c : std::to_string(i))
            n += static_cast<char16_t>(c);
        TPickApp& app = registry.Get(u"C:\\Program Files\\Vendor " + n + u"\\Application " + n + u".exe");
        app.Destination = i % 2 ? pdTranslate : pdDesktop;
        app.Project = u"project-" + n;
        app.Language = u"de-DE";
        app.LanguageFixed = i % 3 == 0;
        app.ProjectFile = u"D:\\Localization\\Project " + n + u".vnp";
    }
    return registry;
}

// The text is made once; each LoadFromText replaces all records, so every pass parses and rebuilds
// the full 1,000.
void LoadThousandApps(benchmark::State& state) {
    std::string text = ThousandApps().SaveToText();
    TPickRegistry registry(u"bench.json");
    for (auto _ : state) {
        registry.LoadFromText(text);
        benchmark::DoNotOptimize(registry.Apps().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void SaveThousandApps(benchmark::State& state) {
    TPickRegistry registry = ThousandApps();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = registry.SaveToText();
        bytes = text.size();
        // Keeps the saved text from being discarded as unused.
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

}  // namespace

BENCHMARK(LoadThousandApps)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveThousandApps)->Unit(benchmark::kMillisecond);

// Language detection when memory runs out at any step: every failure gives the empty result.
// Its own program, since it replaces the global allocation functions.
#include "PickLanguage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The allocation that fails: counts down to 0 and fails there once; -1 lets every one through.
std::atomic<long> AllocationsBeforeFailure{-1};

}  // namespace

void* operator new(std::size_t size) {
    if (AllocationsBeforeFailure.load() >= 0 && AllocationsBeforeFailure.fetch_sub(1) == 0)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

TEST(LanguageDetectionOutOfMemory, GivesTheEmptyResultAtEveryStep) {
    // Our own process, as if it ran from a folder named after a language.
    const std::wstring exePath = L"C:\\Apps\\fi\\App.exe";
    ASSERT_EQ(DetectApplicationLanguage(GetCurrentProcessId(), exePath), L"fi");
    for (long failing = 0;; ++failing) {
        ASSERT_LT(failing, 100000) << "the detection never ran to its end";
        std::wstring language = L"unset";
        AllocationsBeforeFailure = failing;
        try {
            language = DetectApplicationLanguage(GetCurrentProcessId(), exePath);
        } catch (const std::exception&) {
            AllocationsBeforeFailure = -1;
            ADD_FAILURE() << "allocation " << failing << " failed and the detection raised";
            continue;
        }
        bool failed = AllocationsBeforeFailure.exchange(-1) < 0;
        if (!failed) {
            EXPECT_EQ(language, L"fi");
            break;
        }
        // Whichever allocation failed, nothing was detected: never a language half found.
        EXPECT_EQ(language, L"") << "allocation " << failing << " failed";
    }
}

}  // namespace

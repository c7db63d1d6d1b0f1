// Project files are whatever lies near an application: any bytes must decode without harm, and
// the UTF-8 check must agree with the decoder about which bytes are valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ProjectFileText.h"
#include "Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto latin1 = [](std::string_view text) { return std::u16string(text.begin(), text.end()); };
    auto lower = [](std::u16string&) {};
    ProjectNamesApplication(bytes, u"App.exe", latin1, lower);
    if (IsValidUtf8(bytes) && Utf16ToUtf8(Utf8ToUtf16(bytes)) != bytes)
        std::abort();
    return 0;
}

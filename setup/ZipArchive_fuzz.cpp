// Any bytes as a payload archive: entries come out verified or an EError is thrown; nothing
// else. The first byte may wrap the rest into a valid container, so the search reaches the
// entry data soon.
#include <cstdint>
#include <string>

#include "Error.h"
#include "ZipArchive.h"
#include "ZipTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (size > 1 && data[0] % 2) {
        std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
        bytes = MakeTestZip({{"Tagglean.exe", rest, data[0] % 4 == 1}}).Bytes;
        // Let the fuzzer damage the container's fields too.
        for (size_t i = 1; i + 1 < size && i < 8; i += 2)
            bytes[data[i] % bytes.size()] = data[i + 1];
    }
    try {
        for (const TZipEntry& entry : ReadZipArchive(bytes))
            if (!IsSafeEntryName(entry.Name))
                __builtin_trap();
    } catch (const EError&) {
    }
    return 0;
}

#include "PayloadFiles.h"

#include <windows.h>

#include "Error.h"
#include "PathText.h"
#include "SystemError.h"
#include "Texts.h"
#include "UniqueHandle.h"
#include "WideText.h"
#include "ZipArchive.h"

void WriteFileBytes(const std::wstring& fileName, std::string_view bytes) {
    UniqueHandle file = OwnFileHandle(
        ::CreateFileW(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        DWORD error = ::GetLastError();
        ThrowSystemError(LoadText(TextId::SetupWriteFailed), FromWide(fileName), error);
    }
}

void ExtractPayload(const std::wstring& resourceName, const std::wstring& folder) {
    // A resource lives as long as the module, so its bytes need no copy.
    HRSRC resource = ::FindResourceW(nullptr, resourceName.c_str(), L"VARNODEN");
    HGLOBAL loaded = resource ? ::LoadResource(nullptr, resource) : nullptr;
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes)
        throw EError(FormatText(TextId::SetupNoPayload, {FromWide(resourceName)}));
    std::span<const std::uint8_t> archive(static_cast<const std::uint8_t*>(bytes), ::SizeofResource(nullptr, resource));
    for (const TZipEntry& entry : ReadZipArchive(archive))
        WriteFileBytes(ToWide(JoinPath(FromWide(folder), entry.Name)),
                       {reinterpret_cast<const char*>(entry.Data.data()), entry.Data.size()});
}

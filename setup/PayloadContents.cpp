/*
 * Reduces a zip archive to exactly the expected payload files: each expected name is matched
 * regardless of the case of A to Z and stored under its expected spelling, any other entry is an
 * error, and a missing name is an error.
 */
#include "PayloadContents.h"

#include "Error.h"
#include "PathText.h"
#include "Texts.h"

std::vector<TZipEntry> ReadPayload(std::span<const std::uint8_t> archive) {
    // ReadZipArchive has refused a name that comes twice, so each expected file is matched once.
    std::vector<TZipEntry> entries = ReadZipArchive(archive);
    std::vector<TZipEntry> files;
    for (std::u16string_view name : PayloadFileNames)
        for (TZipEntry& entry : entries)
            if (SameAsciiText(entry.Name, name)) {
                files.push_back({std::u16string(name), std::move(entry.Data)});
                // Clearing the name marks the entry as taken, so the check below sees only entries
                // that matched no expected name.
                entry.Name.clear();
            }
    for (const TZipEntry& entry : entries)
        if (!entry.Name.empty())
            throw EError(FormatText(TextId::PayloadUnexpected, {entry.Name}));
    for (std::u16string_view name : PayloadFileNames) {
        bool found = false;
        for (const TZipEntry& file : files)
            found = found || file.Name == name;
        if (!found)
            throw EError(FormatText(TextId::PayloadMissing, {name}));
    }
    return files;
}

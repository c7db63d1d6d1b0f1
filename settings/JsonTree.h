#pragma once
// A JSON document read in file order, duplicate member names kept, and only as deep as the
// settings go: objects down to the third level keep their members, deeper objects and every
// array keep only their kind, so no input nests our data deeper than that.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TJsonMember;

struct TJsonValue {
    enum TKind : std::uint8_t { jkNull, jkBoolean, jkNumber, jkString, jkObject, jkArray };

    TKind Kind = jkNull;
    bool Boolean = false;
    std::optional<std::int32_t> Int32;  // set for numbers that are whole and fit 32 signed bits
    std::u16string String;
    std::vector<TJsonMember> Members;   // in file order, duplicates included

    // The last member called name, or null; a name that occurs twice counts with its later value.
    const TJsonValue* Find(std::u16string_view name) const;
};

struct TJsonMember {
    std::u16string Name;
    TJsonValue Value;
};

// Levels of objects whose members are kept: the root, its objects, and theirs.
constexpr int JsonTreeObjectLevels = 3;

// Parses UTF-8 text (byte-order mark allowed; invalid sequences read as U+FFFD); null when the
// text isn't one valid JSON value.
std::optional<TJsonValue> ParseJsonTree(std::string_view text);

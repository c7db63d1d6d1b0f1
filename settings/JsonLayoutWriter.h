#pragma once
// Writes JSON in the settings file's fixed layout: two blanks of indentation per level, CR LF line
// ends, "name": value members one per line, an empty object as "{", a line break and "}", and no
// line break after the last brace. The result is UTF-8 without a byte-order mark.
#include <cstdint>
#include <string>
#include <string_view>

class TJsonLayoutWriter {
public:
    void BeginObject();                          // the root object
    void BeginObject(std::u16string_view name);  // an object member of the open object
    void EndObject();

    void Add(std::u16string_view name, std::u16string_view value);
    void Add(std::u16string_view name, const char16_t* value) { Add(name, std::u16string_view(value)); }
    void Add(std::u16string_view name, bool value);
    void Add(std::u16string_view name, std::int32_t value);

    const std::string& Text() const { return FText; }

private:
    void StartMember(std::u16string_view name);
    void Indent();

    std::string FText;
    int FLevel = 0;
    bool FFirst = true;  // the open object has no member yet
};

// A JSON string literal: the quotation mark, the backslash and the control characters escaped.
void AppendJsonString(std::string& out, std::u16string_view text);

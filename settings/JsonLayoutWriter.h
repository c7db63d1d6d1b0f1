#pragma once
// Writes JSON in the settings file's fixed layout: two blanks of indentation per level, CR LF line
// ends, "name": value members one per line, an empty object as "{", a line break and "}", and no
// line break after the last brace. Arrays follow the same layout, one item per line. The result
// is UTF-8 without a byte-order mark.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TJsonLayoutWriter {
public:
    void BeginObject();                          // the root object, or an item of the open array
    void BeginObject(std::u16string_view name);  // an object member of the open object
    void EndObject();
    void BeginArray(std::u16string_view name);   // an array member of the open object
    void EndArray();
    void AddItem(std::int32_t value);            // a number item of the open array

    void Add(std::u16string_view name, std::u16string_view value);
    void Add(std::u16string_view name, const char16_t* value) { Add(name, std::u16string_view(value)); }
    void Add(std::u16string_view name, bool value);
    void Add(std::u16string_view name, std::int32_t value);

    const std::string& Text() const { return FText; }

private:
    void StartMember(std::u16string_view name);
    void StartItem();
    void Indent();
    void Close(char bracket);

    std::string FText;
    int FLevel = 0;
    bool FFirst = true;  // the open object or array has no member yet
    std::vector<bool> FArrays;  // for each open level, whether it is an array
};

// A JSON string literal: the quotation mark, the backslash and the control characters escaped.
void AppendJsonString(std::string& out, std::u16string_view text);

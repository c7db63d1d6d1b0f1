/*
 * Builds JSON text in one growing string. StartMember and StartItem write the comma and line break
 * before each entry, FFirst marks the coming entry as its container's first, and FLevel sets the
 * indentation. BeginObject and BeginArray push onto FArrays whether the new level is an array,
 * which an unnamed BeginObject reads to place itself as an array item. Each Begin must be closed
 * by its End in reverse order, since Close pops the last level.
 */
#include "JsonLayoutWriter.h"

#include "Utf.h"

void AppendJsonString(std::string& out, std::u16string_view text) {
    static const char digits[] = "0123456789abcdef";
    out += '"';
    std::string utf8 = Utf16ToUtf8(text);
    // Escaping runs over UTF-8 bytes. Bytes from 0x80 up belong to multi-byte sequences and pass
    // unchanged.
    for (char c : utf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                // Any other control character raw would make the whole file invalid JSON.
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += digits[static_cast<unsigned char>(c) >> 4];
                    out += digits[static_cast<unsigned char>(c) & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void TJsonLayoutWriter::Indent() {
    FText.append(static_cast<size_t>(FLevel) * 2, ' ');
}

void TJsonLayoutWriter::StartMember(std::u16string_view name) {
    if (!FFirst)
        FText += ',';
    FText += "\r\n";
    Indent();
    AppendJsonString(FText, name);
    FText += ": ";
    FFirst = false;
}

void TJsonLayoutWriter::StartItem() {
    if (!FFirst)
        FText += ',';
    FText += "\r\n";
    Indent();
    FFirst = false;
}

void TJsonLayoutWriter::BeginObject() {
    // The root object has no open level, so it starts without a line break.
    if (!FArrays.empty() && FArrays.back())
        StartItem();
    FText += '{';
    ++FLevel;
    FFirst = true;
    FArrays.push_back(false);
}

void TJsonLayoutWriter::BeginObject(std::u16string_view name) {
    StartMember(name);
    BeginObject();
}

void TJsonLayoutWriter::Close(char bracket) {
    --FLevel;
    if (!FArrays.empty())
        FArrays.pop_back();
    // The line break is written even with no members, which gives the empty object's two-line
    // form. FFirst turns false so a following sibling gets its comma.
    FText += "\r\n";
    Indent();
    FText += bracket;
    FFirst = false;
}

void TJsonLayoutWriter::EndObject() {
    Close('}');
}

void TJsonLayoutWriter::BeginArray(std::u16string_view name) {
    StartMember(name);
    FText += '[';
    ++FLevel;
    FFirst = true;
    FArrays.push_back(true);
}

void TJsonLayoutWriter::EndArray() {
    Close(']');
}

void TJsonLayoutWriter::AddItem(std::int32_t value) {
    StartItem();
    FText += std::to_string(value);
}

void TJsonLayoutWriter::Add(std::u16string_view name, std::u16string_view value) {
    StartMember(name);
    AppendJsonString(FText, value);
}

void TJsonLayoutWriter::Add(std::u16string_view name, bool value) {
    StartMember(name);
    FText += value ? "true" : "false";
}

void TJsonLayoutWriter::Add(std::u16string_view name, std::int32_t value) {
    StartMember(name);
    FText += std::to_string(value);
}

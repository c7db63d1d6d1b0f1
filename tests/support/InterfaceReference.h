#pragma once
// Reads the vtable slots of COM interfaces from a reference IDL and from our own declarations,
// so tests can check that every declared slot sits where the reference puts it.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

inline std::string ReadTextFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The body of the block that starts at the first "{" at or after at, up to its matching brace.
inline std::string BlockBodyAfter(const std::string& text, std::size_t at) {
    auto open = text.find('{', at);
    int depth = 0;
    for (auto i = open; open != std::string::npos && i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return text.substr(open + 1, i - open - 1);
    }
    return {};
}

// Method names of an IDL interface body in slot order; properties as get_X and put_X.
inline std::vector<std::string> IdlMethods(std::string body) {
    body = std::regex_replace(body, std::regex(R"(//[^\n]*)"), "");
    std::vector<std::string> names;
    std::regex method(R"((\[(propget|propput)[^\]]*\]\s*)?HRESULT\s+(\w+)\s*\()");
    for (std::sregex_iterator it(body.begin(), body.end(), method), end; it != end; ++it) {
        std::string prefix = (*it)[2] == "propget" ? "get_" : (*it)[2] == "propput" ? "put_" : "";
        names.push_back(prefix + (*it)[3].str());
    }
    return names;
}

// Method names of one of our declared structs in slot order; a slot we never call is declared
// with unusedMacro(Name).
inline std::vector<std::string> DeclaredMethods(const std::string& body, const std::string& unusedMacro) {
    std::vector<std::string> names;
    std::regex method(unusedMacro + R"(\((\w+)\)|STDMETHODCALLTYPE\s+(\w+)\s*\()");
    for (std::sregex_iterator it(body.begin(), body.end(), method), end; it != end; ++it)
        names.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    return names;
}

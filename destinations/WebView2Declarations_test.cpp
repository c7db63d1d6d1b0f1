// Our WebView2 declarations must carry the IIDs of the SDK and list the vtable slots in its order:
// compare them with the SDK's interface definitions, read as a reference.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "InterfaceReference.h"

namespace {

std::string Lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Interface {
    std::string Iid;
    std::vector<std::string> Methods;
};

// The SDK's IDL is large: the interface is found as plain text, and only the attribute block
// before it is read with a pattern.
Interface Reference(const std::string& idl, const std::string& name) {
    auto at = idl.find("interface " + name + " : IUnknown {");
    auto attributes = at == std::string::npos ? std::string::npos : idl.rfind('[', at);
    if (attributes == std::string::npos) return {};
    std::smatch found;
    std::string block = idl.substr(attributes, at - attributes);
    if (!std::regex_match(block, found, std::regex(R"(\[\s*uuid\(([0-9a-fA-F-]+)\)[^\]]*\]\s*)"))) return {};
    Interface result{Lower(found[1].str()), {}};
    result.Methods = IdlMethods(BlockBodyAfter(idl, at));
    return result;
}

Interface Declared(const std::string& header, const std::string& name) {
    Interface result;
    auto at = header.find("struct " + name + " : public IUnknown {");
    if (at == std::string::npos) return result;
    result.Methods = DeclaredMethods(BlockBodyAfter(header, at), "TAGGLEAN_WV2_UNUSED");
    // __CRT_UUID_DECL(name, 0xllllllll, 0xwwww, 0xwwww, 0xbb, ... eight bytes)
    std::smatch uuid;
    std::regex declaration(R"(__CRT_UUID_DECL\()" + name + R"(,\s*((?:0x[0-9a-fA-F]+,?\s*){11})\))");
    if (std::regex_search(header, uuid, declaration)) {
        std::vector<std::string> parts;
        std::string numbers = uuid[1].str();
        std::regex number(R"(0x([0-9a-fA-F]+))");
        for (std::sregex_iterator it(numbers.begin(), numbers.end(), number), end; it != end; ++it)
            parts.push_back(Lower((*it)[1].str()));
        auto pad = [](std::string text, std::size_t width) { return std::string(width - text.size(), '0') + text; };
        std::string text = pad(parts[0], 8) + "-" + pad(parts[1], 4) + "-" + pad(parts[2], 4) + "-";
        for (int i = 3; i < 11; ++i) text += pad(parts[i], 2) + (i == 4 ? "-" : "");
        result.Iid = text;
    }
    return result;
}

// Every interface our header declares, in the order it declares them.
std::vector<std::string> DeclaredInterfaces(const std::string& header) {
    std::vector<std::string> names;
    std::regex declared(R"(struct (\w+) : public IUnknown \{)");
    for (std::sregex_iterator it(header.begin(), header.end(), declared), end; it != end; ++it)
        names.push_back((*it)[1].str());
    return names;
}

// The arguments of every use of macro in text, each joined with a blank: "ICoreWebView2 Navigate".
std::vector<std::string> MacroUses(const std::string& text, const std::string& macro) {
    std::vector<std::string> uses;
    std::regex use("\n" + macro + R"(\((\w+)(?:,\s*(\w+))?\))");
    for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it)
        uses.push_back((*it)[1].str() + ((*it)[2].matched ? " " + (*it)[2].str() : ""));
    return uses;
}

// The compile-time check (WebView2Abi_check.cpp) compares each method we call and each enumerator
// with Microsoft's header; it can only do so for what it lists. Nothing declared is left out.
TEST(WebView2Declarations, TheAbiCheckCoversEveryDeclaration) {
    auto header = ReadTextFile(TAGGLEAN_WEBVIEW2_DECLARATIONS);
    auto check = ReadTextFile(TAGGLEAN_WEBVIEW2_ABI_CHECK);
    ASSERT_FALSE(header.empty());
    ASSERT_FALSE(check.empty());
    std::vector<std::string> methods, enumerators;
    for (const auto& name : DeclaredInterfaces(header)) {
        auto body = BlockBodyAfter(header, header.find("struct " + name + " : public IUnknown {"));
        std::regex called(R"(STDMETHODCALLTYPE\s+(\w+)\s*\()");
        for (std::sregex_iterator it(body.begin(), body.end(), called), end; it != end; ++it)
            methods.push_back(name + " " + (*it)[1].str());
    }
    std::regex enumerator(R"(\n\s+(COREWEBVIEW2_\w+) = )");
    for (std::sregex_iterator it(header.begin(), header.end(), enumerator), end; it != end; ++it)
        enumerators.push_back((*it)[1].str());
    std::regex enumeration(R"(enum (COREWEBVIEW2_\w+) :)");
    std::vector<std::string> types = DeclaredInterfaces(header);
    for (std::sregex_iterator it(header.begin(), header.end(), enumeration), end; it != end; ++it)
        types.push_back((*it)[1].str());
    auto mapped = MacroUses(check, "TAGGLEAN_INTERFACE");
    for (const auto& use : MacroUses(check, "TAGGLEAN_ENUM"))
        mapped.push_back(use);
    EXPECT_EQ(mapped, types);
    EXPECT_EQ(MacroUses(check, "TAGGLEAN_METHOD"), methods);
    EXPECT_EQ(MacroUses(check, "TAGGLEAN_ENUMERATOR"), enumerators);
}

TEST(WebView2Declarations, IidsAndSlotsFollowTheSdk) {
    const std::string sdk = TAGGLEAN_WEBVIEW2_SDK_DIR;
    if (sdk.empty() || !std::filesystem::exists(sdk + "/WebView2.idl"))
        GTEST_SKIP() << "no WebView2 SDK folder (TAGGLEAN_WEBVIEW2_SDK), so nothing to compare with";
    auto idl = ReadTextFile(sdk + "/WebView2.idl");
    auto header = ReadTextFile(TAGGLEAN_WEBVIEW2_DECLARATIONS);
    ASSERT_FALSE(header.empty());
    // Every declared interface is compared.
    std::vector<std::string> names = DeclaredInterfaces(header);
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        auto reference = Reference(idl, name);
        auto declared = Declared(header, name);
        ASSERT_FALSE(reference.Methods.empty()) << name << " is not in the SDK's IDL";
        ASSERT_FALSE(declared.Methods.empty()) << name << " is not declared";
        EXPECT_EQ(declared.Iid, reference.Iid) << name;
        ASSERT_LE(declared.Methods.size(), reference.Methods.size()) << name;
        reference.Methods.resize(declared.Methods.size());
        EXPECT_EQ(declared.Methods, reference.Methods) << name;
    }
}

}  // namespace

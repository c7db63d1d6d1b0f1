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

Interface Reference(const std::string& idl, const std::string& name) {
    std::smatch found;
    std::regex opening(R"(\[\s*uuid\(([0-9a-fA-F-]+)\)[^\]]*\]\s*interface )" + name + R"( : IUnknown \{)");
    if (!std::regex_search(idl, found, opening)) return {};
    Interface result{Lower(found[1].str()), {}};
    result.Methods = IdlMethods(BlockBodyAfter(idl, found.position(0) + found.length(0) - 1));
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

TEST(WebView2Declarations, IidsAndSlotsFollowTheSdk) {
    const std::string sdk = TAGGLEAN_WEBVIEW2_SDK_DIR;
    if (sdk.empty() || !std::filesystem::exists(sdk + "/WebView2.idl"))
        GTEST_SKIP() << "no WebView2 SDK folder (TAGGLEAN_WEBVIEW2_SDK), so nothing to compare with";
    auto idl = ReadTextFile(sdk + "/WebView2.idl");
    auto header = ReadTextFile(TAGGLEAN_WEBVIEW2_DECLARATIONS);
    ASSERT_FALSE(header.empty());
    const char* names[] = {"ICoreWebView2Settings",
                           "ICoreWebView2WebMessageReceivedEventHandler",
                           "ICoreWebView2NewWindowRequestedEventHandler",
                           "ICoreWebView2DocumentTitleChangedEventHandler",
                           "ICoreWebView2NavigationStartingEventHandler",
                           "ICoreWebView2ContentLoadingEventHandler",
                           "ICoreWebView2ProcessFailedEventHandler",
                           "ICoreWebView2NavigationStartingEventArgs",
                           "ICoreWebView2ContentLoadingEventArgs",
                           "ICoreWebView2ProcessFailedEventArgs",
                           "ICoreWebView2",
                           "ICoreWebView2WebMessageReceivedEventArgs",
                           "ICoreWebView2NewWindowRequestedEventArgs",
                           "ICoreWebView2Controller",
                           "ICoreWebView2CreateCoreWebView2ControllerCompletedHandler",
                           "ICoreWebView2Environment",
                           "ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler"};
    for (const char* name : names) {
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

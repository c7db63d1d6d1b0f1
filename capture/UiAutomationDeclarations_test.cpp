// Our UI Automation declarations must list the vtable slots in the documented order: compare
// them with the interface definitions that Wine's development files install.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The body of "<keyword> <name> : <base> {...}", up to the matching brace.
std::string Body(const std::string& text, const std::string& opening) {
    auto at = text.find(opening);
    if (at == std::string::npos) return {};
    auto open = text.find('{', at);
    int depth = 0;
    for (auto i = open; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return text.substr(open + 1, i - open - 1);
    }
    return {};
}

std::vector<std::string> ReferenceMethods(const std::string& idl, const std::string& name, const std::string& base) {
    std::vector<std::string> names;
    std::regex method(R"((\[(propget|propput)[^\]]*\]\s*)?HRESULT\s+(\w+)\s*\()");
    auto body = Body(idl, "interface " + name + " : " + base);
    for (std::sregex_iterator it(body.begin(), body.end(), method), end; it != end; ++it) {
        std::string prefix = (*it)[2] == "propget" ? "get_" : (*it)[2] == "propput" ? "put_" : "";
        names.push_back(prefix + (*it)[3].str());
    }
    return names;
}

std::vector<std::string> DeclaredMethods(const std::string& header, const std::string& name, const std::string& base) {
    std::vector<std::string> names;
    std::regex method(R"(TAGGLEAN_UIA_UNUSED\((\w+)\)|STDMETHODCALLTYPE\s+(\w+)\s*\()");
    auto body = Body(header, "struct " + name + " : public " + base);
    for (std::sregex_iterator it(body.begin(), body.end(), method), end; it != end; ++it)
        names.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    return names;
}

TEST(UiAutomationDeclarations, SlotsFollowTheReferenceOrder) {
    auto idl = ReadFile(TAGGLEAN_UIA_REFERENCE);
    auto header = ReadFile(TAGGLEAN_UIA_DECLARATIONS);
    ASSERT_FALSE(idl.empty()) << "install libwine-dev for " << TAGGLEAN_UIA_REFERENCE;
    struct Case {
        const char* name;
        const char* base;
        bool complete;  // a base of another declared interface needs every slot
    } cases[] = {{"IUIAutomationTreeWalker", "IUnknown", false},
                 {"IUIAutomationElement", "IUnknown", false},
                 {"IUIAutomation", "IUnknown", true},
                 {"IUIAutomation2", "IUIAutomation", false}};
    for (const auto& c : cases) {
        auto reference = ReferenceMethods(idl, c.name, c.base);
        auto declared = DeclaredMethods(header, c.name, c.base);
        ASSERT_FALSE(declared.empty()) << c.name;
        ASSERT_LE(declared.size(), reference.size()) << c.name;
        if (c.complete) EXPECT_EQ(declared.size(), reference.size()) << c.name;
        reference.resize(declared.size());
        EXPECT_EQ(declared, reference) << c.name;
    }
}

}  // namespace

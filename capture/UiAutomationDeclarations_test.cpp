// Our UI Automation declarations must list the vtable slots in the documented order: compare
// them with the interface definitions that Wine's development files install.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "InterfaceReference.h"

namespace {

std::vector<std::string> ReferenceMethods(const std::string& idl, const std::string& name, const std::string& base) {
    auto at = idl.find("interface " + name + " : " + base);
    return at == std::string::npos ? std::vector<std::string>{} : IdlMethods(BlockBodyAfter(idl, at));
}

std::vector<std::string> DeclaredSlots(const std::string& header, const std::string& name, const std::string& base) {
    auto at = header.find("struct " + name + " : public " + base);
    return at == std::string::npos ? std::vector<std::string>{}
                                   : DeclaredMethods(BlockBodyAfter(header, at), "TAGGLEAN_UIA_UNUSED");
}

TEST(UiAutomationDeclarations, SlotsFollowTheReferenceOrder) {
    auto idl = ReadTextFile(TAGGLEAN_UIA_REFERENCE);
    auto header = ReadTextFile(TAGGLEAN_UIA_DECLARATIONS);
    ASSERT_FALSE(idl.empty()) << "install libwine-dev for " << TAGGLEAN_UIA_REFERENCE;
    struct Case {
        const char* name;
        const char* base;
        bool complete;  // a base of another declared interface needs every slot
    } cases[] = {{"IUIAutomationCondition", "IUnknown", true},
                 {"IUIAutomationCacheRequest", "IUnknown", false},
                 {"IUIAutomationElementArray", "IUnknown", true},
                 {"IUIAutomationTreeWalker", "IUnknown", false},
                 {"IUIAutomationElement", "IUnknown", false},
                 {"IUIAutomation", "IUnknown", true},
                 {"IUIAutomation2", "IUIAutomation", false}};
    for (const auto& c : cases) {
        auto reference = ReferenceMethods(idl, c.name, c.base);
        auto declared = DeclaredSlots(header, c.name, c.base);
        // A condition declares no method, as the reference; every other interface at least one.
        ASSERT_TRUE(!declared.empty() || c.complete) << c.name;
        ASSERT_LE(declared.size(), reference.size()) << c.name;
        if (c.complete) EXPECT_EQ(declared.size(), reference.size()) << c.name;
        reference.resize(declared.size());
        EXPECT_EQ(declared, reference) << c.name;
    }
}

// The types of a parameter list, without attributes, names and spaces; the reference's typedefs as
// our declarations spell them: "[in] enum TreeScope scope, [in] UIA_HWND hwnd" is TreeScope, void*.
std::vector<std::string> ParameterTypes(const std::string& list) {
    std::vector<std::string> types;
    std::stringstream parameters(std::regex_replace(list, std::regex(R"(\[[^\]]*\])"), ""));
    for (std::string parameter; std::getline(parameters, parameter, ',');) {
        parameter = std::regex_replace(parameter, std::regex(R"(\benum\b|\w+\s*$|\s+)"), "");
        types.push_back(parameter == "PROPERTYID" ? "int" : parameter == "UIA_HWND" ? "void*" : parameter);
    }
    return types;
}

// Each method of an interface body by slot name (a property's as get_X and put_X), with the
// types it takes; from our declarations only the slots we call.
std::map<std::string, std::vector<std::string>> Signatures(std::string body, bool idl) {
    static const std::regex reference(R"((\[(propget|propput)[^\]]*\]\s*)?HRESULT\s+(\w+)\s*\(((?:[^()]|\([^()]*\))*)\))");
    static const std::regex ours(R"(()()STDMETHODCALLTYPE\s+(\w+)\s*\(([^)]*)\))");
    std::map<std::string, std::vector<std::string>> signatures;
    if (idl) body = std::regex_replace(body, std::regex(R"(//[^\n]*)"), "");
    for (std::sregex_iterator it(body.begin(), body.end(), idl ? reference : ours), end; it != end; ++it) {
        std::string prefix = (*it)[2] == "propget" ? "get_" : (*it)[2] == "propput" ? "put_" : "";
        signatures[prefix + (*it)[3].str()] = ParameterTypes((*it)[4].str());
    }
    return signatures;
}

// A slot in its place that takes a pointer more or less than the reference's still corrupts the
// 32-bit build's stack at the first call: every slot we call takes the reference's types.
TEST(UiAutomationDeclarations, CalledSlotsTakeTheReferenceTypes) {
    auto idl = ReadTextFile(TAGGLEAN_UIA_REFERENCE);
    auto header = ReadTextFile(TAGGLEAN_UIA_DECLARATIONS);
    ASSERT_FALSE(idl.empty()) << "install libwine-dev for " << TAGGLEAN_UIA_REFERENCE;
    ASSERT_FALSE(header.empty());
    std::regex declared(R"(struct (\w+) : public (\w+) \{)");
    for (std::sregex_iterator it(header.begin(), header.end(), declared), end; it != end; ++it) {
        auto at = idl.find("interface " + (*it)[1].str() + " : " + (*it)[2].str());
        ASSERT_NE(at, std::string::npos) << (*it)[1];
        auto reference = Signatures(BlockBodyAfter(idl, at), true);
        for (const auto& [name, types] : Signatures(BlockBodyAfter(header, it->position(0)), false)) {
            ASSERT_TRUE(reference.count(name)) << (*it)[1] << "::" << name;
            EXPECT_EQ(types, reference[name]) << (*it)[1] << "::" << name;
        }
    }
    // Two of them as read, so that a reading that finds no types at all cannot pass.
    auto cacheRequest = Signatures(BlockBodyAfter(header, header.find("struct IUIAutomationCacheRequest :")), false);
    auto automation = Signatures(BlockBodyAfter(header, header.find("struct IUIAutomation :")), false);
    EXPECT_EQ(cacheRequest["put_TreeFilter"], std::vector<std::string>{"IUIAutomationCondition*"});
    EXPECT_EQ(automation["get_RawViewCondition"], std::vector<std::string>{"IUIAutomationCondition**"});
}

// The compile-time check (UiAutomationAbi_check.cpp) compares each method we call with the
// header widl makes of the reference; it can only do so for what it lists.
TEST(UiAutomationDeclarations, TheAbiCheckCoversEveryDeclaration) {
    auto header = ReadTextFile(TAGGLEAN_UIA_DECLARATIONS);
    auto check = ReadTextFile(TAGGLEAN_UIA_ABI_CHECK);
    ASSERT_FALSE(header.empty());
    ASSERT_FALSE(check.empty());
    std::vector<std::string> interfaces, methods;
    std::regex declared(R"(struct (\w+) : public \w+ \{)");
    for (std::sregex_iterator it(header.begin(), header.end(), declared), end; it != end; ++it) {
        std::string name = (*it)[1].str();
        interfaces.push_back(name);
        auto body = BlockBodyAfter(header, it->position(0));
        std::regex called(R"(STDMETHODCALLTYPE\s+(\w+)\s*\()");
        for (std::sregex_iterator m(body.begin(), body.end(), called), stop; m != stop; ++m)
            methods.push_back(name + " " + (*m)[1].str());
    }
    std::vector<std::string> mapped, checked;
    std::regex interface(R"(\nTAGGLEAN_INTERFACE\((\w+)\))");
    for (std::sregex_iterator it(check.begin(), check.end(), interface), end; it != end; ++it)
        mapped.push_back((*it)[1].str());
    std::regex method(R"(\nTAGGLEAN_METHOD\((\w+),\s*(\w+)\))");
    for (std::sregex_iterator it(check.begin(), check.end(), method), end; it != end; ++it)
        checked.push_back((*it)[1].str() + " " + (*it)[2].str());
    EXPECT_EQ(mapped, interfaces);
    EXPECT_EQ(checked, methods);
}

}  // namespace

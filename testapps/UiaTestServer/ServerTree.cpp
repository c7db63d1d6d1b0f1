/*
 * Loads a test's JSON tree into a flat list of nodes, each parent held as an index, and answers
 * the server's questions about it: which node lies at a point, and whether a call on a node must
 * fail or hang. Load reads the elements in a first pass and links parents in a second. FailureOf
 * and Hangs both match call names through Matches.
 */
#include "ServerTree.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

// Converts in two passes: the first asks for the UTF-16 length, the second fills a string of that
// size; "né" (three UTF-8 bytes) gives length 2.
std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// Anything but a four-number array gives an empty rectangle, which HitTest never matches.
RECT ReadRect(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 4) return {};
    return {value[0].get<LONG>(), value[1].get<LONG>(), value[2].get<LONG>(), value[3].get<LONG>()};
}

// "Property:30005" matches a call on that property, "Property" every property, "*" every call on
// the element itself (ElementFromPoint, a call on the automation object, must be named).
bool Matches(const std::string& pattern, const std::string& call, int propertyId) {
    if (pattern == "*") return call != "ElementFromPoint";
    if (pattern == call) return true;
    // "Property:30005" matches only the call "Property" with id 30005; any other call name never
    // matches a "Property:" pattern.
    return call == "Property" && pattern == "Property:" + std::to_string(propertyId);
}

}  // namespace

std::shared_ptr<const TServerTree> TServerTree::Load(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file) throw std::runtime_error("cannot open the tree file");
    std::stringstream content;
    content << file.rdbuf();
    auto json = nlohmann::json::parse(content.str());
    auto tree = std::make_shared<TServerTree>();
    const auto& elements = json.at("elements");
    for (const auto& element : elements) {
        TServerNode node;
        node.Name = element.at("name").get<std::string>();
        // A missing pid gives 0; "self" gives the id of the process that loads the tree.
        const auto& pid = element.value("pid", nlohmann::json(0));
        node.ProcessId = pid.is_string() && pid.get<std::string>() == "self" ? GetCurrentProcessId() : pid.get<DWORD>();
        node.Rect = ReadRect(element.value("rect", nlohmann::json()));
        const auto props = element.value("props", nlohmann::json::object());
        for (const auto& [key, value] : props.items()) {
            TServerValue property;
            if (value.is_string()) {
                property.Text = Widen(value.get<std::string>());
            } else {
                property.IsText = false;
                property.Number = value.get<int>();
            }
            // Keys are decimal property ids; std::stoi throws on a key that is not a number.
            node.Properties.emplace_back(std::stoi(key), std::move(property));
        }
        // Codes are hex strings; base 16 lets std::stoul accept the "0x" prefix, so "0x80004005"
        // gives 0x80004005. The object yields its keys in sorted order, so "*" is tried before
        // "Property" patterns in FailureOf.
        const auto failures = element.value("fail", nlohmann::json::object());
        for (const auto& [call, code] : failures.items())
            node.Failures.emplace_back(call, static_cast<HRESULT>(std::stoul(code.get<std::string>(), nullptr, 16)));
        const auto hangs = element.value("hang", nlohmann::json::array());
        for (const auto& call : hangs) node.Hangs.push_back(call.get<std::string>());
        tree->FNodes.push_back(std::move(node));
    }
    // Runs only after every node exists, so a parent may be listed after its child; element i is
    // node i. Where two elements share the parent's name, the later one becomes the parent.
    for (size_t i = 0; i < elements.size(); ++i) {
        std::string parent = elements[i].value("parent", std::string());
        if (parent.empty()) continue;
        for (size_t j = 0; j < tree->FNodes.size(); ++j)
            if (tree->FNodes[j].Name == parent) tree->FNodes[i].Parent = static_cast<int>(j);
        if (tree->FNodes[i].Parent < 0) throw std::runtime_error("unknown parent " + parent);
    }
    return tree;
}

int TServerTree::HitTest(POINT point) const {
    // Walks from the back, so the element listed last wins; PtInRect leaves out the right and
    // bottom edges.
    for (int i = static_cast<int>(FNodes.size()) - 1; i >= 0; --i)
        if (PtInRect(&FNodes[static_cast<size_t>(i)].Rect, point)) return i;
    return -1;
}

HRESULT TServerTree::FailureOf(int node, const std::string& call, int propertyId) const {
    // The first matching pattern decides the code.
    for (const auto& [pattern, code] : FNodes[static_cast<size_t>(node)].Failures)
        if (Matches(pattern, call, propertyId)) return code;
    return S_OK;
}

bool TServerTree::Hangs(int node, const std::string& call, int propertyId) const {
    for (const auto& pattern : FNodes[static_cast<size_t>(node)].Hangs)
        if (Matches(pattern, call, propertyId)) return true;
    return false;
}

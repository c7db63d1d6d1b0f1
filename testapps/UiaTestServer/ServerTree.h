#pragma once
// The element tree a test describes in a JSON file (TAGGLEAN_UIA_TREE), re-read at every
// ElementFromPoint and ElementFromHandle so that a test may change it between picks:
//   {"window": [l, t, r, b], "title": "the scene window's title, for tests to find it",
//    "elements": [
//      {"name": "label", "parent": "panel", "pid": 1234 | "self", "rect": [l, t, r, b],
//       "text": "drawn by the scene", "props": {"30005": "a string", "30013": 7},
//       "fail": {"Property:30005": "0x80004005", "*": "0x80040201"}, "hang": ["Rect"]}, ...]}
// Elements are listed from back to front: the last one whose rectangle holds a point is the one
// there; the window element of ElementFromHandle holds them all. Calls named in "fail" and
// "hang": ElementFromPoint, ProcessId, Property, Property:<id>, Rect, Parent (GetParentElement of
// this element), and "*" for every call on the element itself.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

struct TServerValue {
    bool IsText = true;
    std::wstring Text;
    int Number = 0;
};

struct TServerNode {
    std::string Name;
    int Parent = -1;  // index in the tree, -1 for a top-level element
    DWORD ProcessId = 0;
    RECT Rect{};
    std::vector<std::pair<int, TServerValue>> Properties;
    std::vector<std::pair<std::string, HRESULT>> Failures;
    std::vector<std::string> Hangs;
};

class TServerTree {
public:
    // Raises std::runtime_error with the reason when the file cannot be read or parsed.
    static std::shared_ptr<const TServerTree> Load(const std::wstring& path);

    const std::vector<TServerNode>& Nodes() const { return FNodes; }
    // Index of the element at a screen point, or -1.
    int HitTest(POINT point) const;
    // The failure a call on a node is told to give, or S_OK.
    HRESULT FailureOf(int node, const std::string& call, int propertyId = 0) const;
    bool Hangs(int node, const std::string& call, int propertyId = 0) const;

private:
    std::vector<TServerNode> FNodes;
};

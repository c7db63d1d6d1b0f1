#pragma once
// What the desktop tool is sent and how its windows' replies fold into one outcome. Portable.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The outcome of offering a string to the desktop tool, in rising order of success.
enum class TPickDesktopResult { drNotRunning, drNotAccepted, drNoString, drDialogOpen, drOpened };

// dwData of the WM_COPYDATA message: "VRNP", most significant byte first.
constexpr std::uint32_t DesktopMessageTag = 0x56524E50;

// The compact, pure-ASCII JSON object sent to the tool, members in the tool's expected order.
std::string BuildDesktopPayload(std::u16string_view project, std::u16string_view exePath,
                                std::int32_t si, std::u16string_view text,
                                std::u16string_view language);

// Folds one window's reply into result; returns true when the string was taken and no further
// window may be asked. A window that did not answer in time is simply not folded in.
bool TakeDesktopReply(TPickDesktopResult& result, std::intptr_t reply);

// One offer to the tool's count windows: asks each in order through ask, which gives the window's
// reply or nullopt when it did not answer in time, and folds the replies; no window is asked after
// one took the string.
TPickDesktopResult AskDesktopWindows(std::size_t count,
                                     const std::function<std::optional<std::intptr_t>(std::size_t)>& ask);

#pragma once

// Names shared by the running instance and a second one that asks it to show its panel.
namespace velmora::host {

inline constexpr wchar_t kInstanceMutexName[] = L"org.qorbix.velmora";
// WM_APP + 2: posted by a second instance to the primary window (found by its title, the full
// path of the executable), both parameters 0.
inline constexpr unsigned kActivateMessage = 0x8000 + 2;

}  // namespace velmora::host

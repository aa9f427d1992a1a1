#pragma once

#include <string>

namespace velmora::host {

// Full path of the running executable; empty when the system cannot tell.
std::wstring executablePath();
// The executable's folder, without a trailing separator.
std::wstring executableFolder();

}  // namespace velmora::host

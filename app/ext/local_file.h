#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "model/byte_buffer.h"

namespace velmora::app {

// A path from UTF-8 text, so that names outside the system code page survive on Windows.
std::filesystem::path utf8Path(std::string_view utf8);

// The whole file, or none when it cannot be opened or read.
std::optional<ByteBuffer> readWholeFile(const std::filesystem::path& path);

}  // namespace velmora::app

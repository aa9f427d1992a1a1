// Reading a WebDAV multistatus answer and the URL texts around it.
#pragma once

#include <string>
#include <vector>

namespace velmora::sync {

// The names of the entries that a PROPFIND (Depth 1) answer lists, without the folder itself
// (whose decoded path is `folderPath`). Namespace prefixes of any spelling are accepted.
std::vector<std::string> davEntryNames(const std::string& xml, const std::string& folderPath);

// The decoded path of a URL ("http://h:1/a%20b/" -> "/a b"), without a trailing "/".
std::string urlPath(const std::string& url);

// Percent-encodes what a URL path may not hold as is (spaces, non-ASCII bytes, ...), keeping
// existing "%XX" escapes and the scheme and host untouched.
std::string encodeUrlPath(std::string url);

std::string percentDecode(const std::string& text);

}  // namespace velmora::sync

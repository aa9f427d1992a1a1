// Which local files an image of pasted markup may load. Markup comes from whatever was copied,
// so a "file:" image is read only when it lies inside the cards folder: a UNC path or a host
// name would make the system reach out to the network (and offer the user's credentials), and
// any other local file is none of the markup's business.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::html {

// The path that a "file:" URL names on this machine, percent escapes decoded and drive letters
// read ("/C:/x" and "C|/x" give "C:/x"); none for another scheme, a host other than
// "localhost", a UNC path (also when escaped) or a broken escape.
std::optional<std::string> localFileUrlPath(std::string_view url);

// The local path that a "file:" URL names when that file lies inside `cardsFolder`; none for
// any other URL, a URL with a host other than "localhost", a UNC path, a path that leaves the
// folder, or when there is no cards folder. Percent escapes are decoded; "/C:/x" and "C|/x"
// forms of drive letters are read as "C:/x".
std::optional<std::string> cardsFolderFilePath(std::string_view url,
                                               const std::optional<std::string>& cardsFolder);

}  // namespace velmora::html

// For Windows test programs: the addresses of the loopback servers that the sync_servers test
// fixture started natively, read from the key=value file named by VELMORA_SYNC_SERVERS.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace velmora::sync::testing {

// Empty when the fixture did not run.
inline std::map<std::string, std::string> loopbackServerList() {
  std::map<std::string, std::string> out;
  const char* file = std::getenv("VELMORA_SYNC_SERVERS");
  if (file == nullptr) return out;
  // The fixture writes a Unix path; Wine shows the Unix root as drive Z:.
  std::ifstream in(std::string("Z:") + file);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

}  // namespace velmora::sync::testing

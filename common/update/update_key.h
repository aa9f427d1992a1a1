// Build settings of the update check, compiled in.
#pragma once

#include <string_view>

namespace velmora::update {

// PEM public key that every manifest's signature must verify against.
std::string_view updatePublicKey();
// The manifest address the check asks unless VELMORA_UPDATE_URL is set in the environment.
std::string_view updateServerDefault();

}  // namespace velmora::update

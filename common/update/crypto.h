// The two cryptographic facts the update path needs, from the platform's own libraries:
// OpenSSL's libcrypto natively, CryptoAPI on Windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace velmora::update {

using Digest = std::array<std::uint8_t, 32>;

// Incremental SHA-256.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  // False when the platform could not hash (the digest is then unusable).
  bool update(const void* data, std::size_t size);
  bool finish(Digest& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// True when `signature` is a valid RSA PKCS#1 v1.5 signature with SHA-256 of `data` under the
// RSA public key `publicKeyPem` (a "PUBLIC KEY" PEM block, SubjectPublicKeyInfo).
bool verifySignature(std::string_view publicKeyPem, std::string_view data,
                     std::string_view signature);

}  // namespace velmora::update

// CryptoAPI backend of the update's hashing and signature check (Windows).
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>

#include <string>
#include <vector>

#include "crypto.h"

namespace velmora::update {

// `good` turns false at the first failed step and then stays false, so every later call reports
// failure.
struct Sha256::State {
  HCRYPTPROV provider = 0;
  HCRYPTHASH hash = 0;
  bool good = false;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  // The verify context needs no key container, which is enough for hashing and public-key checks.
  state_->good = CryptAcquireContextW(&state_->provider, nullptr, nullptr, PROV_RSA_AES,
                                      CRYPT_VERIFYCONTEXT) &&
                 CryptCreateHash(state_->provider, CALG_SHA_256, 0, 0, &state_->hash);
}

Sha256::~Sha256() {
  if (state_->hash != 0) CryptDestroyHash(state_->hash);
  if (state_->provider != 0) CryptReleaseContext(state_->provider, 0);
}

bool Sha256::update(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const BYTE*>(data);
  while (state_->good && size != 0) {
    // CryptHashData takes a DWORD length, so large inputs are fed in pieces of at most 0x40000000
    // bytes. For example, 3 GiB goes in as three pieces.
    const DWORD piece = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    state_->good = CryptHashData(state_->hash, bytes, piece, 0);
    bytes += piece;
    size -= piece;
  }
  return state_->good;
}

bool Sha256::finish(Digest& out) {
  // `length` goes in as the buffer size and comes back as the digest size. Anything but 32 bytes
  // marks the hash unusable.
  DWORD length = static_cast<DWORD>(out.size());
  if (!state_->good || !CryptGetHashParam(state_->hash, HP_HASHVAL, out.data(), &length, 0) ||
      length != out.size())
    state_->good = false;
  return state_->good;
}

bool verifySignature(std::string_view publicKeyPem, std::string_view data,
                     std::string_view signature) {
  if (publicKeyPem.empty() || signature.empty()) return false;
  const std::string pem(publicKeyPem);
  DWORD derSize = 0;
  // The decoder is called twice: first for the decoded size, then to fill the buffer. BASE64HEADER
  // strips the PEM lines.
  if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &derSize, nullptr,
                            nullptr))
    return false;
  std::vector<BYTE> der(derSize);
  if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &derSize,
                            nullptr, nullptr))
    return false;
  CERT_PUBLIC_KEY_INFO* info = nullptr;
  DWORD infoSize = 0;
  // With the alloc flag, CryptoAPI allocates `info` itself, which is why it is released with
  // LocalFree at the end.
  if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, der.data(), derSize,
                           CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &infoSize))
    return false;
  bool valid = false;
  HCRYPTPROV provider = 0;
  HCRYPTKEY key = 0;
  HCRYPTHASH hash = 0;
  // Only an RSA key is accepted. Each step runs only if the one before it succeeded, and the
  // handles it set are released below.
  if (std::string_view(info->Algorithm.pszObjId) == szOID_RSA_RSA &&
      CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
      CryptImportPublicKeyInfo(provider, X509_ASN_ENCODING, info, &key) &&
      CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash) &&
      CryptHashData(hash, reinterpret_cast<const BYTE*>(data.data()),
                    static_cast<DWORD>(data.size()), 0)) {
    // CryptoAPI takes the signature least significant byte first.
    std::vector<BYTE> reversed(signature.rbegin(), signature.rend());
    valid = CryptVerifySignatureW(hash, reversed.data(), static_cast<DWORD>(reversed.size()), key,
                                  nullptr, 0);
  }
  // Every handle that was acquired is released, whichever step failed.
  if (hash != 0) CryptDestroyHash(hash);
  if (key != 0) CryptDestroyKey(key);
  if (provider != 0) CryptReleaseContext(provider, 0);
  LocalFree(info);
  return valid;
}

}  // namespace velmora::update

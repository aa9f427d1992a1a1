/*
 * Implements SHA-256 and RSA signature checking with OpenSSL's EVP interface, behind the same
 * declarations as the Windows backend. `Sha256` keeps one digest context and a `good` flag that
 * stays false after any failure. `verifySignature` reads a PEM public key from memory, accepts
 * only RSA keys, and checks a PKCS#1 v1.5 SHA-256 signature over the whole data in one call.
 */
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "crypto.h"

namespace velmora::update {

struct Sha256::State {
  EVP_MD_CTX* context = nullptr;
  bool good = false;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  state_->context = EVP_MD_CTX_new();
  state_->good =
      state_->context != nullptr && EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(state_->context);
}

bool Sha256::update(const void* data, std::size_t size) {
  // An empty update is skipped. Once `good` is false, updates no longer touch the context.
  if (state_->good && size != 0) state_->good = EVP_DigestUpdate(state_->context, data, size) == 1;
  return state_->good;
}

bool Sha256::finish(Digest& out) {
  unsigned int length = 0;
  if (!state_->good || EVP_DigestFinal_ex(state_->context, out.data(), &length) != 1 ||
      length != out.size())
    state_->good = false;
  return state_->good;
}

bool verifySignature(std::string_view publicKeyPem, std::string_view data,
                     std::string_view signature) {
  if (publicKeyPem.empty() || signature.empty()) return false;
  // The BIO reads the PEM text in place and is freed as soon as the key is parsed.
  BIO* bio = BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size()));
  if (bio == nullptr) return false;
  EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (key == nullptr) return false;
  bool valid = false;
  // Only RSA keys: the Windows side verifies PKCS#1 v1.5 RSA signatures alone.
  if (EVP_PKEY_base_id(key) == EVP_PKEY_RSA) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Verification succeeds only when EVP_DigestVerify returns exactly 1; any other value leaves
    // `valid` false.
    if (context != nullptr &&
        EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key) == 1)
      valid =
          EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()),
                           signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                           data.size()) == 1;
    // EVP_MD_CTX_free also accepts null, which covers a failed allocation.
    EVP_MD_CTX_free(context);
  }
  EVP_PKEY_free(key);
  return valid;
}

}  // namespace velmora::update

/*
 * Builds the inputs the update tests feed the library: manifests signed with a key file from the
 * test key folder, ustar archives assembled byte by byte, SHA-256 digests in hex, and scratch
 * folders with whole-file reads and writes. Signing and hashing use CryptoAPI on Windows and
 * OpenSSL elsewhere, both over SHA-256. signedManifest puts the Base64 signature on the first line
 * and the JSON after it. makeUstar writes 512-byte headers with octal fields and a checksum, pads
 * content to 512 bytes and ends with 1024 zero bytes.
 */
#include "update_test_support.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>


#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>
#else
#include <openssl/evp.h>
#include <openssl/pem.h>
#endif

namespace velmora::update::testing {
namespace fs = std::filesystem;

namespace {

// Standard padded Base64. Each full 3-byte group becomes 4 characters. A leftover single byte
// gives 2 characters and "==", and a leftover pair gives 3 characters and "=". For example, 5
// input bytes make one full group plus a 2-byte tail, 8 characters in all.
std::string encodeBase64(const std::string& data) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                       (static_cast<unsigned char>(data[i + 1]) << 8) |
                       static_cast<unsigned char>(data[i + 2]);
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63],
            kAlphabet[v & 63]};
  }
  if (i + 1 == data.size()) {
    const unsigned v = static_cast<unsigned char>(data[i]) << 16;
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == data.size()) {
    const unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                       (static_cast<unsigned char>(data[i + 1]) << 8);
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
  }
  return out;
}

// Picks the private or foreign key in VELMORA_TEST_KEY_DIR by extension: "pem" for OpenSSL and
// "blob" for CryptoAPI.
std::string keyPath(bool foreign, const char* extension) {
  return std::string(VELMORA_TEST_KEY_DIR) + (foreign ? "/foreign." : "/private.") + extension;
}

#ifdef _WIN32
// Signs the SHA-256 of data with the imported key. Each step runs only if the one before it
// succeeded, and any failure leaves the signature empty. The handles are released afterwards,
// whichever step failed.
std::string sign(const std::string& data, bool foreign) {
  const std::string blob = readWhole(keyPath(foreign, "blob"));
  HCRYPTPROV provider = 0;
  HCRYPTKEY key = 0;
  HCRYPTHASH hash = 0;
  std::string signature;
  if (CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
      CryptImportKey(provider, reinterpret_cast<const BYTE*>(blob.data()),
                     static_cast<DWORD>(blob.size()), 0, 0, &key) &&
      CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash) &&
      CryptHashData(hash, reinterpret_cast<const BYTE*>(data.data()),
                    static_cast<DWORD>(data.size()), 0)) {
    DWORD size = 0;
    // The first call, with a null buffer, asks for the size. CryptSignHash returns the signature
    // little-endian, so it is reversed into the big-endian order OpenSSL produces.
    if (CryptSignHashW(hash, AT_KEYEXCHANGE, nullptr, 0, nullptr, &size)) {
      std::string reversed(size, '\0');
      if (CryptSignHashW(hash, AT_KEYEXCHANGE, nullptr, 0, reinterpret_cast<BYTE*>(reversed.data()),
                         &size))
        signature.assign(reversed.rbegin(), reversed.rend());
    }
  }
  if (hash != 0) CryptDestroyHash(hash);
  if (key != 0) CryptDestroyKey(key);
  if (provider != 0) CryptReleaseContext(provider, 0);
  return signature;
}
#else
// Keeps the same contract with OpenSSL: a missing or unreadable key gives an empty signature.
// EVP_DigestSign is called once for the maximum size and again to sign, and the result is then
// trimmed to the written length.
std::string sign(const std::string& data, bool foreign) {
  std::string signature;
  FILE* file = std::fopen(keyPath(foreign, "pem").c_str(), "r");
  if (file == nullptr) return signature;
  EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  std::size_t size = 0;
  if (key != nullptr && context != nullptr &&
      EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestSign(context, nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()),
                     data.size()) == 1) {
    signature.resize(size);
    if (EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1)
      signature.resize(size);
    else
      signature.clear();
  }
  EVP_MD_CTX_free(context);
  EVP_PKEY_free(key);
  return signature;
}
#endif

// Writes value as zero-padded octal in width-1 digits, leaving the last byte for snprintf's
// terminating NUL. For example, width 8 and 0644 give "0000644" plus a NUL.
void putOctal(char* field, std::size_t width, std::uint64_t value) {
  std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1),
                static_cast<unsigned long long>(value));
}

}  // namespace

std::string signedManifest(const std::string& json, bool foreignKey) {
  return encodeBase64(sign(json, foreignKey)) + "\n" + json;
}

std::string developmentPublicKey() {
  return readWhole(std::string(VELMORA_TEST_KEY_DIR) + "/public.pem");
}

std::string makeUstar(const std::vector<TarEntry>& entries) {
  std::string out;
  for (const auto& entry : entries) {
    char header[512] = {};
    // The name field is 100 bytes, so snprintf cuts longer names to 99 characters.
    std::snprintf(header, 100, "%s", entry.name.c_str());
    putOctal(header + 100, 8, entry.type == '5' ? 0755 : 0644);
    putOctal(header + 108, 8, 0);
    putOctal(header + 116, 8, 0);
    // Only regular files get a size; folders and links are written with size 0 and no content
    // blocks.
    putOctal(header + 124, 12, entry.type == '0' ? entry.content.size() : 0);
    putOctal(header + 136, 12, 0);
    header[156] = entry.type;
    std::memcpy(header + 257, "ustar", 6);
    std::memcpy(header + 263, "00", 2);
    // The checksum is the byte sum of the header with its own 8-byte field counted as blanks. It
    // is written as six octal digits and a NUL, which leaves the eighth byte a blank.
    std::memset(header + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    std::snprintf(header + 148, 8, "%06o", sum);
    out.append(header, sizeof(header));
    if (entry.type == '0') {
      out += entry.content;
      // Pads content to a 512-byte boundary. 700 bytes get 324 zeros, and because of the outer
      // modulo an exact multiple gets none.
      out.append((512 - entry.content.size() % 512) % 512, '\0');
    }
  }
  // Two zero blocks mark the end of the archive.
  out.append(1024, '\0');
  return out;
}

// Computed here rather than with the library's own hashing, so tests that link only the shared
// library can use it, and the library is checked against an independent digest.
std::string sha256Hex(const std::string& data) {
  unsigned char digest[32] = {};
#ifdef _WIN32
  HCRYPTPROV provider = 0;
  HCRYPTHASH hash = 0;
  DWORD size = sizeof(digest);
  if (CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
      CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash))
    CryptHashData(hash, reinterpret_cast<const BYTE*>(data.data()),
                  static_cast<DWORD>(data.size()), 0) &&
        CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0);
  if (hash != 0) CryptDestroyHash(hash);
  if (provider != 0) CryptReleaseContext(provider, 0);
#else
  unsigned int size = 0;
  EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr);
#endif
  // Each byte becomes two lower-case hex digits, high nibble first, so the 32-byte digest gives 64
  // characters.
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char byte : digest) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0xF]);
  }
  return out;
}

// The random number in the name keeps repeated or concurrent runs apart. Anything already at that
// path is removed first, so the folder starts empty.
fs::path scratchFolder(const std::string& name) {
  std::random_device random;
  const fs::path folder =
      fs::temp_directory_path() / ("velmora-" + name + "-" + std::to_string(random()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// A missing file gives an empty string, because nothing can be read from the unopened stream.
std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Creates the parent folders first and truncates any existing file.
void writeWhole(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace velmora::update::testing

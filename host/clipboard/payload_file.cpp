/*
 * Keeps large clipboard payloads as files named by their MD5 digest. storePayloadFile derives the
 * path with payloadFilePath, keeps a non-directory file of the same size, and otherwise writes a
 * temporary file, flushes it and renames it over the final name; readPayloadFile reads the named
 * file back whole. FileHandle closes its handle on every return path, and both file loops split
 * sizes into chunks that fit a DWORD.
 */
#include "clipboard/payload_file.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincrypt.h>

#include "core/text_util.h"

namespace velmora::host::clipboard {
namespace {

// Empty means INVALID_HANDLE_VALUE, which is what CreateFileW returns on failure, not null.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (valid()) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Lets storePayloadFile close the temporary file before MoveFileExW renames it; the handle was
  // opened with no sharing.
  void close() {
    if (valid()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

bool writeAll(HANDLE file, const uint8_t* data, size_t size) {
  while (size > 0) {
    // At most 1u << 30 bytes, 1 GiB, per call; short writes loop, and zero bytes written counts as
    // failure so the loop cannot spin.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

std::optional<Digest> md5Digest(const uint8_t* data, size_t size) {
  HCRYPTPROV provider = 0;
  // CRYPT_VERIFYCONTEXT asks for no key container, which hashing does not need.
  if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
    return std::nullopt;
  }
  std::optional<Digest> result;
  HCRYPTHASH hash = 0;
  if (CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) {
    bool ok = true;
    // Zero bytes hash nothing and still give the digest of empty input.
    while (ok && size > 0) {
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
      ok = CryptHashData(hash, data, chunk, 0) != FALSE;
      data += chunk;
      size -= chunk;
    }
    Digest digest{};
    DWORD length = static_cast<DWORD>(digest.size());
    if (ok && CryptGetHashParam(hash, HP_HASHVAL, digest.data(), &length, 0) &&
        length == digest.size()) {
      result = digest;
    }
    // The hash is destroyed before its provider is released.
    CryptDestroyHash(hash);
  }
  CryptReleaseContext(provider, 0);
  return result;
}

std::wstring payloadFilePath(const std::string& cardsDirectory, const Digest& key) {
  // The 16-byte key becomes a 32-digit hex name directly in the directory, with no extension.
  return utf8ToUtf16(cardsDirectory) + L"\\" + utf8ToUtf16(bytesToHex(key.data(), key.size()));
}

bool storePayloadFile(const std::string& cardsDirectory, const Digest& digest, const uint8_t* data,
                      size_t size) {
  const std::wstring path = payloadFilePath(cardsDirectory, digest);
  WIN32_FILE_ATTRIBUTE_DATA existing{};
  // Same size counts as same content because the name already is the digest; a 9-byte leftover
  // under a 200000-byte payload's name is rewritten. A directory of that name never counts.
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &existing) &&
      !(existing.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    const uint64_t existingSize =
        (static_cast<uint64_t>(existing.nFileSizeHigh) << 32) | existing.nFileSizeLow;
    if (existingSize == size) return true;
  }
  // The temporary name carries the process id so two copies of the program never share one.
  const std::wstring temporary = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  // CREATE_ALWAYS truncates a temporary left by an earlier run with the same process id.
  FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  // The flush comes before the rename so the bytes are on disk before the final name appears.
  const bool written = writeAll(file.get(), data, size) && FlushFileBuffers(file.get());
  file.close();
  if (!written || !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> readPayloadFile(const std::string& cardsDirectory,
                                                    const Digest& key) {
  FileHandle file(CreateFileW(payloadFilePath(cardsDirectory, key).c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
  if (!file.valid()) return std::nullopt;
  LARGE_INTEGER size{};
  // A clipboard block is sized by a 32-bit length in the card records.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0xFFFFFFFFll) {
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD read = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    // Zero bytes read before the expected size means the file shrank, and the read fails rather
    // than returning a short payload.
    if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr) || read == 0) {
      return std::nullopt;
    }
    done += read;
  }
  return bytes;
}

}  // namespace velmora::host::clipboard

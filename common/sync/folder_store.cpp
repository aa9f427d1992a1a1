// The local-folder backend: the store is a folder tree (a synced or shared folder).
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "remote_store.h"

namespace velmora::sync {
namespace {

namespace fs = std::filesystem;

// Builds the path from the string's bytes as a std::u8string, so the bytes are read as UTF-8
// whatever the narrow locale encoding is.
fs::path fromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// The message is `what`, plus ": " and the system's text when `ec` holds an error. With an empty
// `ec` it is `what` alone.
StoreResult failed(StoreError error, const std::string& what, const std::error_code& ec = {}) {
  StoreResult result;
  result.error = error;
  result.message = what + (ec ? ": " + ec.message() : std::string());
  return result;
}

// Twelve hexadecimal digits, each from the low four bits of one std::random_device draw. Two
// writers of the same file therefore rarely pick the same temporary name.
std::string randomSuffix() {
  std::random_device device;
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 12; ++i) out += kHex[device() & 15];
  return out;
}

// Maps store paths onto a directory tree under root_ and answers every outcome as a StoreResult.
// It uses the error_code overloads of std::filesystem, so no filesystem call throws.
class FolderStore final : public RemoteStore {
 public:
  explicit FolderStore(fs::path root) : root_(std::move(root)) {}

  StoreResult list(const std::string& folder, std::vector<std::string>& names) override {
    names.clear();
    std::error_code ec;
    const fs::path dir = at(folder);
    // An error while checking also answers Missing, without the system text.
    if (!fs::is_directory(dir, ec)) return failed(StoreError::Missing, "no folder " + folder);
    // The loop stops at the first iteration error, which is then reported as Failed. Names
    // gathered before the error stay in `names`.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::u8string name = it->path().filename().u8string();
      names.emplace_back(name.begin(), name.end());
    }
    if (ec) return failed(StoreError::Failed, "listing " + folder, ec);
    return {};
  }

  StoreResult get(const std::string& path, std::uint64_t maxBytes, std::string& body) override {
    body.clear();
    std::error_code ec;
    const fs::path file = at(path);
    // A directory or any other non-regular entry at the path also counts as Missing.
    if (!fs::is_regular_file(file, ec)) return failed(StoreError::Missing, "no file " + path);
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return failed(StoreError::Failed, "reading " + path, ec);
    // A maxBytes of 0 disables the cap. A 5000-byte file with maxBytes 4096 answers TooLarge
    // before anything is read.
    if (maxBytes != 0 && size > maxBytes) return failed(StoreError::TooLarge, path);
    std::ifstream in(file, std::ios::binary);
    if (!in) return failed(StoreError::Failed, "opening " + path);
    body.resize(static_cast<std::size_t>(size));
    in.read(body.data(), static_cast<std::streamsize>(size));
    // A short read, such as from a file that shrank after its size was taken, is a failure rather
    // than a truncated body.
    if (in.gcount() != static_cast<std::streamsize>(size))
      return failed(StoreError::Failed, "reading " + path);
    return {};
  }

  StoreResult put(const std::string& path, const std::string& body) override {
    const fs::path file = at(path);
    fs::path temp = file;
    // The temporary sits in the same directory as the target, e.g. "a.json.tmp-3f09c1d2e4b7". The
    // rename therefore stays within one file system.
    temp += ".tmp-" + randomSuffix();
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (!out) return failed(StoreError::Failed, "creating " + path);
      out.write(body.data(), static_cast<std::streamsize>(body.size()));
      out.flush();
      if (!out) {
        out.close();
        std::error_code ignored;
        // A partly written temporary is removed, so it is not left beside the target.
        fs::remove(temp, ignored);
        return failed(StoreError::Failed, "writing " + path);
      }
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing target file.
    fs::rename(temp, file, ec);
    if (ec) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return failed(StoreError::Failed, "renaming " + path, ec);
    }
    return {};
  }

  StoreResult remove(const std::string& path) override {
    std::error_code ec;
    // remove answers false both when nothing was there and on an error. Only `ec` tells the two
    // apart.
    if (!fs::remove(at(path), ec)) {
      if (ec) return failed(StoreError::Failed, "removing " + path, ec);
      return failed(StoreError::Missing, "no file " + path);
    }
    return {};
  }

  StoreResult makeFolder(const std::string& path) override {
    std::error_code ec;
    // create_directory reports no error for a directory that already exists. The is_directory
    // check then rejects a path taken by a file.
    fs::create_directory(at(path), ec);
    if (ec || !fs::is_directory(at(path), ec))
      return failed(StoreError::Failed, "mkdir " + path, ec);
    return {};
  }

  StoreResult makeRoot() override {
    std::error_code ec;
    // create_directories makes every missing ancestor. Success is judged only by whether the root
    // is a directory afterwards, so an existing root passes.
    fs::create_directories(root_, ec);
    if (!fs::is_directory(root_, ec))
      return failed(StoreError::Failed, "cannot make the folder", ec);
    return {};
  }

 private:
  fs::path at(const std::string& relative) const {
    // An empty path names the root itself. Otherwise "a/b" is appended as relative segments.
    return relative.empty() ? root_ : root_ / fromUtf8(relative);
  }

  fs::path root_;
};

}  // namespace

std::unique_ptr<RemoteStore> makeFolderStore(const std::string& root) {
  return std::make_unique<FolderStore>(fromUtf8(root));
}

}  // namespace velmora::sync

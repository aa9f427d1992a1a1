#include "move_update.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "utf8_path.h"
#include "velmora/update.h"

namespace velmora::update {
namespace fs = std::filesystem;
namespace {

// A rename, or copy and remove when the two places lie on different volumes (a data folder in
// the roaming profile and a program folder elsewhere).
bool moveFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return true;
  if (fs::exists(fs::symlink_status(to))) return false;  // never copy over something
  fs::copy_file(from, to, ec);
  if (ec) {
    fs::remove(to, ec);
    return false;
  }
  fs::remove(from, ec);
  if (ec) {
    fs::remove(to, ec);
    return false;
  }
  return true;
}

struct Step {
  fs::path relative;
  bool keptOld = false;  // the program folder's file went to the old folder
  bool movedIn = false;  // the package's file is in the program folder
};

}  // namespace

int moveUpdate(const fs::path& package, const fs::path& programFolder, const fs::path& oldFolder,
               std::string* error) {
  std::error_code ec;
  std::vector<fs::path> files;
  if (!fs::is_directory(package, ec)) {
    if (error != nullptr) *error = "package folder missing";
    return UPDATE_ERROR_ARGUMENT;
  }
  for (fs::recursive_directory_iterator it(package, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_symlink()) {
      if (error != nullptr) *error = "link in package";
      return UPDATE_ERROR_PACKAGE;
    }
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), package));
  }
  if (ec || files.empty()) {
    if (error != nullptr) *error = ec ? "cannot list package" : "empty package";
    return UPDATE_ERROR_PACKAGE;
  }
  std::sort(files.begin(), files.end());

  std::vector<Step> steps;
  auto rollBack = [&](const std::string& why) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      const fs::path inProgram = programFolder / it->relative;
      if (it->movedIn) moveFile(inProgram, package / it->relative);
      if (it->keptOld) moveFile(oldFolder / it->relative, inProgram);
    }
    if (error != nullptr) *error = why;
    return UPDATE_ERROR_MOVE;
  };

  for (const fs::path& relative : files) {
    steps.push_back(Step{relative});
    Step& step = steps.back();
    const fs::path target = programFolder / relative;
    const auto status = fs::symlink_status(target, ec);
    if (fs::exists(status)) {
      if (!fs::is_regular_file(status)) return rollBack("not a file: " + pathToUtf8(target));
      const fs::path kept = oldFolder / relative;
      fs::create_directories(kept.parent_path(), ec);
      fs::remove(kept, ec);  // a leftover of an earlier update
      if (!moveFile(target, kept)) return rollBack("cannot keep " + pathToUtf8(target));
      step.keptOld = true;
    }
    fs::create_directories(target.parent_path(), ec);
    if (ec) return rollBack("cannot create folder for " + pathToUtf8(target));
    if (!moveFile(package / relative, target))
      return rollBack("cannot place " + pathToUtf8(target));
    step.movedIn = true;
  }
  fs::remove_all(package, ec);  // only emptied folders are left
  return static_cast<int>(files.size());
}

}  // namespace velmora::update

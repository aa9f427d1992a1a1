#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// The body of a file or folder card: an image file as its picture with the path on a label,
// any other path as its own name over the pressable chain of its folders.
class FileContent : public ui::StatelessWidget {
 public:
  struct Args {
    std::string path;  // the file or folder
    std::optional<std::string> keyword;
    std::function<void()> onOpen;
    bool narrow = false;
    ui::Key key;
  };
  explicit FileContent(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // Whether the path names a picture the card shows (exactly these lower-case endings).
  static bool hasPreview(const std::string& path);
};

// How a path splits for showing: its folders from the root down and the separator it uses.
struct PathChain {
  std::vector<std::string> ancestors;
  std::string separator = "/";
};
// Walks from the path up through its parents until a parent is its own parent (the root).
PathChain pathChainOf(const std::string& path);
// The text after the last separator; for a root with nothing after it ("C:\"), the text before.
std::string lastNameOf(const std::string& path);

}  // namespace velmora::app

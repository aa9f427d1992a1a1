/*
 * Renders a file card's body. An image file, judged by its extension, becomes a cover-fitted
 * preview with its path in a dark label at the bottom right. Any other file shows its name above a
 * clickable chain of ancestor folders. The path helpers split paths by hand, treat '/' and '\'
 * alike, and recognise drive, UNC and slash roots. With them, pathChainOf lists the folders from
 * the root down and lastNameOf labels each one. A non-empty keyword replaces either label with the
 * whole path, highlighted.
 */
#include "component/card/file_content.h"

#include <memory>

#include "component/card/card_ext.h"
#include "component/card/text_reg_ext.h"
#include "hook/data_bridge_scope.h"
#include "ui/controls/divider.h"
#include "ui/painting/image_provider.h"
#include "ui/painting/platform_table.h"
#include "ui/theme/theme.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/image_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

constexpr ui::Color kBlack54{0x8A000000};
constexpr ui::Color kLabelBackground{0x99000000};
// This value is passed as the preview image's target_width.
constexpr int kPreviewDecodeWidth = 400;

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

// The length of the root at the path's start: "C:\" or "C:", "\\server\share\", "/" or "\"; 0
// for a relative path.
std::size_t rootLength(const std::string& p) {
  // "C:\a" gives 3 and "C:" gives 2. Any character followed by a colon at index 1 counts as a
  // drive.
  if (p.size() >= 2 && p[1] == ':') return p.size() >= 3 && isSeparator(p[2]) ? 3 : 2;
  // For "\\srv\share\x" the root ends after the second separator that follows the leading pair,
  // giving 12. A UNC path without that separator is all root.
  if (p.size() >= 2 && isSeparator(p[0]) && isSeparator(p[1])) {
    std::size_t seps = 0;
    for (std::size_t i = 2; i < p.size(); ++i) {
      if (isSeparator(p[i]) && ++seps == 2) return i + 1;
    }
    return p.size();
  }
  return !p.empty() && isSeparator(p[0]) ? 1 : 0;
}

std::string parentOf(const std::string& path) {
  const std::size_t root = rootLength(path);
  std::size_t end = path.size();
  while (end > root && isSeparator(path[end - 1])) --end;
  if (end <= root) return path;  // the root (or an empty path) is its own parent
  std::size_t cut = end;
  while (cut > root && !isSeparator(path[cut - 1])) --cut;
  // A cut of 0 means the path has no root and no separator before the name.
  if (cut == 0) return path;  // a bare relative name: nothing above it to show
  while (cut > root && isSeparator(path[cut - 1])) --cut;
  return path.substr(0, std::max(cut, root));
}

ui::WidgetPtr pressable(ui::WidgetPtr child, std::function<void()> onTap) {
  return ui::make<ui::MouseRegion>({.child = ui::make<ui::GestureDetector>(
                                        {.child = std::move(child), .on_tap = std::move(onTap)}),
                                    .cursor = VUI_CURSOR_CLICK});
}

// The entity's own name over its folders, each folder opening when pressed.
class FilePath : public ui::StatefulWidget {
 public:
  struct Args {
    std::string path;
    ui::TextStyle style;
    std::function<void()> onOpen;
  };
  explicit FilePath(Args a) : args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

class FilePathState : public ui::State<FilePath> {
 public:
  // The chain is recomputed only when the path changes, not on every build.
  void init_state() override { chain_ = pathChainOf(widget().args.path); }
  void did_update_widget(const ui::Widget& old) override {
    if (static_cast<const FilePath&>(old).args.path != widget().args.path) {
      chain_ = pathChainOf(widget().args.path);
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const UrlLauncher launcher = DataBridgeScope::of(context).urlLauncher();
    std::string name = a.path;
    // The shown name is the text after the last separator. A path without a separator is shown
    // whole.
    for (std::size_t i = a.path.size(); i > 0; --i) {
      if (isSeparator(a.path[i - 1])) {
        name = a.path.substr(i);
        break;
      }
    }
    ui::TextStyle small = a.style;
    // Folder names are 2 points smaller than the name, for example 12 when the style has 14 or no
    // size at all gives the default minus 2.
    small.font_size = a.style.font_size.value_or(ui::TextStyle::kDefaultFontSize) - 2;
    std::vector<ui::WidgetPtr> chain;
    for (std::size_t i = 0; i < chain_.ancestors.size(); ++i) {
      // A dimmed separator goes between folders, never before the first one.
      if (i > 0) {
        chain.push_back(
            ui::make<ui::Opacity>({.opacity = 0.4, .child = ui::text(chain_.separator, small)}));
      }
      const std::string folder = chain_.ancestors[i];
      // Each folder is captured by value, so pressing it opens that folder as a local path through
      // the bridge's URL launcher.
      chain.push_back(pressable(ui::text(lastNameOf(folder), small), [launcher, folder] {
        LaunchExt::launchAsLocalPath(launcher, folder);
      }));
    }
    return ui::column(
        {.children = {pressable(ui::text(name, a.style), a.onOpen),
                      ui::make<ui::Divider>({.extent = 1, .thickness = 0.5}),
                      ui::make<ui::Flexible>({.child = ui::single_child_scroll_view(
                                                  {.child = ui::make<ui::Opacity>(
                                                       {.opacity = 0.6,
                                                        .child = ui::make<ui::Wrap>(
                                                            {.children = std::move(chain)})})})})},
         .main_axis_size = ui::MainAxisSize::kMin,
         .cross_axis_alignment = ui::CrossAxisAlignment::kStart});
  }

 private:
  PathChain chain_;
};

std::unique_ptr<ui::StateBase> FilePath::create_state() const {
  return std::make_unique<FilePathState>();
}

bool endsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

PathChain pathChainOf(const std::string& path) {
  PathChain chain;
  std::string child = path;
  // The walk climbs until parentOf returns its own input, which happens at a root or a bare name.
  // Inserting at the front keeps the root first. "/a/b/c.txt" gives "/", "/a", "/a/b".
  for (std::string parent = parentOf(child); parent != child; parent = parentOf(child)) {
    chain.ancestors.insert(chain.ancestors.begin(), parent);
    child = parent;
  }
  if (!chain.ancestors.empty()) {
    const std::string& immediate = chain.ancestors.back();
    // The separator shown between folders is the character that follows the immediate parent in
    // the path, so a backslash path keeps its backslashes.
    if (immediate.size() < path.size() && isSeparator(path[immediate.size()])) {
      chain.separator = std::string(1, path[immediate.size()]);
    } else if (!immediate.empty() && isSeparator(immediate.back())) {
      // A file right under a root ("C:\a.txt"): the root carries the separator.
      chain.separator = std::string(1, immediate.back());
    }
  }
  return chain;
}

std::string lastNameOf(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (!isSeparator(path[i - 1])) continue;
    // For "/a/b" this returns "b".
    if (i < path.size()) return path.substr(i);
    // For example "C:\" gives "C:".
    return path.substr(0, i - 1);  // nothing after the separator: a root such as a drive
  }
  return path;
}

bool FileContent::hasPreview(const std::string& path) {
  // The comparison is case-sensitive, so only these lower-case endings produce a preview.
  for (const char* end : {".png", ".jpg", ".jpeg", ".bmp", ".gif"}) {
    if (endsWith(path, end)) return true;
  }
  return false;
}

ui::WidgetPtr FileContent::build(ui::BuildContext& context) const {
  const ui::ThemeData& theme = ui::Theme::of(context);
  const bool preview = hasPreview(args.path);
  ui::TextStyle style =
      preview || args.narrow ? theme.text_theme.body_small : theme.text_theme.body_medium;
  style.color = kBlack54;
  ui::WidgetPtr label;
  // A keyword takes precedence over both other labels, so the folder chain is replaced by the flat
  // path with its matches highlighted.
  if (args.keyword && !args.keyword->empty()) {
    label = TextRegExt::highlightText(args.path, args.keyword, style);
  } else if (!preview) {
    label = ui::make<FilePath>({args.path, style, args.onOpen});
  } else {
    label = ui::text(args.path, style);
  }
  // A file without a preview returns just the label, with no stack around it.
  if (!preview) return label;
  auto image = std::make_shared<ui::FileImage>(args.path);
  image->target_width = kPreviewDecodeWidth;
  return ui::make<ui::Stack>(
      {.children =
           {ui::make<ui::ClipRRect>(
                {.border_radius = ui::BorderRadius::circular(10),
                 .child = ui::make<ui::ImageView>({.image = image, .fit = ui::BoxFit::kCover})}),
            ui::make<ui::Positioned>(
                {.right = 0,
                 .bottom = 0,
                 .child = ui::make<ui::Container>(
                     {.child = std::move(label),
                      .padding = ui::EdgeInsets::symmetric(6, 2),
                      .decoration =
                          ui::BoxDecoration{.color = kLabelBackground,
                                            .border_radius = ui::BorderRadius::circular(4)}})})},
       .fit = ui::StackFit::kExpand});
}

}  // namespace velmora::app

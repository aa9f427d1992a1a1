// Fuzz target: the whole renderer (parse, build, layout and paint on the headless backend) must
// neither crash nor hang on any markup. The named seeds are the shapes that once did: a huge
// data URI, absurd spans, very many siblings, very many spans in one pre, deep nesting.
#include <cstdint>
#include <string>
#include <vector>

#include "html/core/core_html_widget.h"
#include "ui/headless/headless_platform.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/ui_instance.h"

namespace {

// The seeds' counts: as named in a release build; a tenth under the sanitizers, whose tenfold
// cost would otherwise spend the whole run on them.
#ifdef NDEBUG
constexpr int kMany = 100000;
#else
constexpr int kMany = 10000;
#endif

std::string repeat(const std::string& piece, int n) {
  std::string out;
  out.reserve(piece.size() * std::size_t(n));
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

}  // namespace

// Seeds for the standalone driver (it runs each once before mutating slices of them).
void velmora_fuzz_seeds(std::vector<std::string>& out);
void velmora_fuzz_seeds(std::vector<std::string>& out) {
  out.push_back("<img src=\"data:image/png" + std::string(std::size_t(kMany) * 10, 'A') + "\" alt=a>");
  out.push_back("<img src=\"data:image/png;base64," + std::string(std::size_t(kMany) * 10, 'A') + "\">");
  out.push_back(
      "<table><tr><td colspan=1000000000 rowspan=1000000000>a<td colspan=-1>b</table>"
      "<table>" +
      repeat("<tr><td rowspan=0>x", 2000) + "</table>");
  out.push_back("<div>" + repeat("<p>sibling</p>", kMany) + "</div>");
  out.push_back("<pre>" + repeat("<span style=\"color:#00f\">tok</span> ", kMany) + "</pre>");
  out.push_back(repeat("<div><span style=\"padding:1px\"><b>", 3000) + "deep");
  out.push_back("<ol start=9223372036854775807><li>a<li>b</ol><font color=\"red;display:none\" "
                "face=\"x;y\">f</font><div style=\"padding:-5px;margin:1e999px\">p</div>"
                "<ruby>a<rt>b</rt></ruby><a href=\"#x\" id=x>l</a>");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  ui::headless::HeadlessPlatform platform({800, 600});
  ui::UiInstance instance(platform.table());
  std::string html(reinterpret_cast<const char*>(data), size);
  instance.run_app(ui::single_child_scroll_view(
      {.child = ui::make<html::HtmlWidget>({.html = std::move(html)})}));
  instance.draw_frame(platform.now_us(), platform.begin_recording());
  // A long text is parsed on the worker first, then built and drawn.
  while (platform.run_pending_work() > 0) {
    platform.advance(16000);
    instance.draw_frame(platform.now_us(), platform.begin_recording());
  }
  return 0;
}

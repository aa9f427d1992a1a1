// The gallery as a UI program (app.so) for the real engine: shows the toolkit gallery page in the
// engine's view. For checks from outside, "--gallery-report=<path>" makes it write, after every
// frame, the view's metrics and the box of every paragraph on the page (logical pixels, view
// coordinates); "--gallery-image=<path>" shows that image file in the gallery's image card;
// "--gallery-page=interactive" shows the interactive page, whose state the report then states
// too ("interactive ..." lines), written again after every change; "--gallery-page=settings"
// shows the controls' settings page, reported the same way ("settings ..." lines);
// "--gallery-page=pickers" the pickers page ("pickers ..." lines); "--gallery-page=svg" shows the
// SVG pictures page and "--gallery-page=icons" the icon page; "--gallery-page=text" shows
// the text fields, reported as "editable" boxes with their shown text and "text ..." lines.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/editing/render_editable.h"
#include "ui/gallery/gallery.h"
#include "ui/gallery/icons_page.h"
#include "ui/gallery/pickers_page.h"
#include "ui/gallery/settings_page.h"
#include "ui/gallery/svg_page.h"
#include "ui/gallery/text_page.h"
#include "ui/rendering/render_paragraph.h"
#include "ui/widgets/ui_instance.h"
#include "velmora/engine/app_entry.h"

namespace {

using namespace velmora::ui;

struct GalleryProgram {
  UiInstance* ui = nullptr;  // owned by the engine's view (deleted by its destroy callback)
  std::string reportPath;
  int frames = 0;
  std::shared_ptr<gallery::InteractiveState> interactive;
  std::shared_ptr<gallery::SettingsState> settings;
  std::shared_ptr<gallery::PickersState> pickers;
  std::shared_ptr<gallery::TextPageState> textPage;
  // The page's state may outlive the program; it must not call back into it then.
  // The pages' states may outlive the program (the view releases them later), so none of them
  // may call back into it afterwards.
  ~GalleryProgram() {
    if (interactive) interactive->on_change = nullptr;
    if (settings) settings->on_change = nullptr;
    if (pickers) pickers->on_change = nullptr;
    if (textPage) textPage->on_change = nullptr;
  }

  void collect(const RenderBox& box, std::string& out) const {
    if (const auto* p = dynamic_cast<const RenderParagraph*>(&box)) {
      if (const Paragraph* laid = p->paragraph()) {
        std::string text;
        p->text().collect_plain_text(text);
        const Offset origin = box.local_to_global({});
        bool any = false;
        double l = 0, t = 0, r = 0, b = 0;
        for (const TextBox& tb : laid->boxes_for_range(0, 1 << 30)) {
          if (!any) {
            l = tb.rect.left;
            t = tb.rect.top;
            r = tb.rect.right;
            b = tb.rect.bottom;
            any = true;
          }
          l = std::min(l, tb.rect.left);
          t = std::min(t, tb.rect.top);
          r = std::max(r, tb.rect.right);
          b = std::max(b, tb.rect.bottom);
        }
        if (any) {
          char line[160];
          std::snprintf(line, sizeof line, "paragraph %.1f %.1f %.1f %.1f lines %d ", origin.dx + l,
                        origin.dy + t, origin.dx + r, origin.dy + b, laid->line_count());
          out += line;
          out += text;
          out += "\n";
        }
      }
    }
    if (const auto* e = dynamic_cast<const RenderEditable*>(&box)) {
      const Offset o = box.local_to_global({});
      char line[160];
      std::snprintf(line, sizeof line, "editable %.1f %.1f %.1f %.1f ", o.dx, o.dy,
                    o.dx + box.size().width, o.dy + box.size().height);
      out += line + e->display_text() + "\n";
    }
    box.visit_children([&](RenderBox& child) { collect(child, out); });
  }

  void report() {
    if (reportPath.empty() || ui == nullptr) return;
    ++frames;
    const vui_window_metrics m = ui->platform().metrics();
    char head[128];
    std::snprintf(head, sizeof head, "metrics %.1f %.1f %.2f\n", m.width, m.height,
                  m.device_pixel_ratio);
    std::string out = head;
    collect(ui->render_view(), out);
    if (textPage) out += textPage->describe();
    if (interactive) {
      out += interactive->describe();
      const FocusNode* focus = ui->focus().primary_focus();
      out += "interactive primary " +
             (focus && !focus->debug_label.empty() ? focus->debug_label : std::string("none")) +
             "\n";
    }
    if (settings) out += settings->describe();
    if (pickers) out += pickers->describe();
    out += "frame " + std::to_string(frames) + "\n";
    // Written aside and moved into place, so a reader never sees half a report.
    const std::string temp = reportPath + ".tmp";
    if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
      std::fwrite(out.data(), 1, out.size(), f);
      std::fclose(f);
      MoveFileExA(temp.c_str(), reportPath.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
  }

  // Reports after the next frame, then again a little later a bounded number of times, so
  // late changes (an image decoded in the background) show without painting continuously.
  void scheduleReport(const VelmoraAppContext* ctx) {
    ui->scheduler().add_post_frame_callback([this, ctx] {
      report();
      // The interactive page keeps reporting, so a driver can wait for what a frame shows.
      if (frames >= kMaxReports && !interactive && !settings && !pickers && !textPage) return;
      ctx->post_task(
          ctx->instance,
          [](void* p) {
            auto* self = static_cast<GalleryProgram*>(p);
            self->scheduleReport(self->context);
          },
          this, kReportIntervalMs);
    });
  }
  // A callback for a page's state: each change is reported after the frame that shows it.
  std::function<void()> reportAfterNextFrame() {
    return [this] {
      if (ui == nullptr) return;
      ui->scheduler().add_post_frame_callback([this] { report(); });
      ui->scheduler().schedule_frame();
    };
  }
  static constexpr int kMaxReports = 40;
  static constexpr uint32_t kReportIntervalMs = 250;
  const VelmoraAppContext* context = nullptr;
};

std::string argument(const VelmoraAppContext* ctx, std::string_view name) {
  for (size_t i = 0; i < ctx->argument_count; ++i) {
    std::string_view a = ctx->arguments[i];
    if (a.substr(0, name.size()) == name) return std::string(a.substr(name.size()));
  }
  return {};
}

}  // namespace

extern "C" __declspec(dllexport) int velmora_app_main(const VelmoraAppContext* ctx) {
  if (ctx == nullptr || ctx->struct_size < sizeof(VelmoraAppContext) || ctx->platform == nullptr) {
    return -1;
  }
  const auto* table = static_cast<const vui_platform*>(ctx->platform);
  gallery::GalleryOptions options;
  const std::string image = argument(ctx, "--gallery-image=");
  if (!image.empty()) options.image = std::make_shared<FileImage>(image);
  auto program = std::make_unique<GalleryProgram>();
  program->reportPath = argument(ctx, "--gallery-report=");
  if (argument(ctx, "--gallery-page=") == "interactive") {
    program->interactive = std::make_shared<gallery::InteractiveState>();
    options.interactive = program->interactive;
    program->interactive->on_change = program->reportAfterNextFrame();
  }
  WidgetPtr page = gallery::gallery_page(options);
  if (argument(ctx, "--gallery-page=") == "settings") {
    program->settings = std::make_shared<gallery::SettingsState>();
    program->settings->on_change = program->reportAfterNextFrame();
    page = gallery::settings_page(program->settings);
  }
  if (argument(ctx, "--gallery-page=") == "svg") page = gallery::svg_page();
  if (argument(ctx, "--gallery-page=") == "pickers") {
    program->pickers = std::make_shared<gallery::PickersState>();
    program->pickers->on_change = program->reportAfterNextFrame();
    page = gallery::pickers_page(program->pickers);
  }
  if (argument(ctx, "--gallery-page=") == "icons") page = gallery::icons_page();
  if (argument(ctx, "--gallery-page=") == "text") {
    program->textPage = std::make_shared<gallery::TextPageState>();
    program->textPage->on_change = program->reportAfterNextFrame();
    page = gallery::text_page(program->textPage);
  }
  program->ui = UiInstance::start(table, page);
  if (program->ui == nullptr) return -1;
  ctx->set_background_color(ctx->instance, gallery::colors_used::kBackground);
  program->context = ctx;
  if (!program->reportPath.empty()) program->scheduleReport(ctx);
  ctx->set_shutdown_handler(
      ctx->instance, [](void* p) { delete static_cast<GalleryProgram*>(p); }, program.release());
  return 0;
}

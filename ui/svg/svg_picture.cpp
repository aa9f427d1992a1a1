/*
 * SvgPicture's state reads and parses its source when it is first created and again when a new
 * widget brings a different source, holding the parsed document in a shared pointer. On each build
 * it passes that document, with size, fit, alignment and colour, to RawSvgPicture, a leaf widget
 * that copies them onto a RenderSvgPicture. When reading or parsing fails, the document stays null
 * and a warning goes through a logger that forwards to the platform's log callback.
 */
#include "ui/svg/svg_picture.h"

#include "ui/foundation/logger.h"
#include "ui/painting/platform.h"
#include "ui/svg/render_svg_picture.h"
#include "ui/svg/svg_parser.h"
#include "ui/widgets/build_owner.h"

namespace velmora::ui::svg {

namespace {

class RawSvgPicture : public LeafRenderObjectWidget {
 public:
  struct Args {
    std::shared_ptr<const SvgDocument> document;
    std::optional<double> width, height;
    BoxFit fit = BoxFit::kContain;
    Alignment alignment;
    std::optional<Color> color;
  };
  explicit RawSvgPicture(Args a) : args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderBox> create_render_object(BuildContext& context) const override {
    auto r = std::make_unique<RenderSvgPicture>();
    // New render objects go through update_render_object, so created and updated ones get the same
    // settings.
    update_render_object(context, *r);
    return r;
  }
  void update_render_object(BuildContext&, RenderBox& rb) const override {
    // Relies on rb having been made by create_render_object above.
    auto& r = static_cast<RenderSvgPicture&>(rb);
    r.set_document(args.document);
    r.set_width(args.width);
    r.set_height(args.height);
    r.set_fit(args.fit);
    r.set_alignment(args.alignment);
    r.set_color(args.color);
  }
};

// Records go to the platform's log, like the instance's own loggers.
Logger svg_logger(const Platform* platform) {
  // Without a platform the default Logger is returned.
  if (!platform) return {};
  // The sink keeps a pointer to the platform's table and calls its log function only when one is
  // set, passing the logger name and message as pointer and size.
  const vui_platform* t = &platform->table();
  return Logger("velmora.svg", std::make_shared<LogSink>([t](const LogRecord& r) {
                  if (t->log)
                    t->log(t->ctx, int32_t(r.level), r.logger.data(), r.logger.size(),
                           r.message.data(), r.message.size());
                }));
}

class SvgPictureState : public State<SvgPicture> {
 public:
  void init_state() override { load(); }
  void did_update_widget(const Widget& old) override {
    // Only a different source, compared with SvgSource's defaulted ==, reloads; other argument
    // changes just rebuild with the same document.
    if (static_cast<const SvgPicture&>(old).args.source != widget().args.source) load();
  }
  WidgetPtr build(BuildContext&) override {
    const auto& a = widget().args;
    return make<RawSvgPicture>({document_, a.width, a.height, a.fit, a.alignment, a.color});
  }

 private:
  void load() {
    // Cleared first, so a failed reload shows nothing rather than the previous picture.
    document_.reset();
    const SvgSource& source = widget().args.source;
    BuildOwner* owner = context().owner();
    // Without an owner there is no platform, and an asset source then reports an error.
    const Platform* platform = owner ? owner->platform : nullptr;
    std::string error;
    std::optional<std::string> text = source.read(platform, error);
    if (text) {
      SvgParseResult parsed = parse_svg(*text);
      document_ = parsed.document;
      // The parser's error replaces the read error; it is logged only when no document came out.
      error = parsed.error;
    }
    if (!document_) svg_logger(platform).warning("cannot show " + source.describe() + ": " + error);
  }
  std::shared_ptr<const SvgDocument> document_;
};

}  // namespace

std::unique_ptr<StateBase> SvgPicture::create_state() const {
  return std::make_unique<SvgPictureState>();
}

WidgetPtr SvgPicture::string(std::string text, Args a) {
  a.source = SvgSource::string(std::move(text));
  return make<SvgPicture>(std::move(a));
}
WidgetPtr SvgPicture::file(std::string path, Args a) {
  a.source = SvgSource::file(std::move(path));
  return make<SvgPicture>(std::move(a));
}
WidgetPtr SvgPicture::asset(std::string name, Args a) {
  a.source = SvgSource::asset(std::move(name));
  return make<SvgPicture>(std::move(a));
}

}  // namespace velmora::ui::svg

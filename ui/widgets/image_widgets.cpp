#include "ui/widgets/image_widgets.h"

#include "ui/painting/image_cache.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/inherited_widgets.h"

namespace velmora::ui {

std::unique_ptr<RenderBox> RawImage::create_render_object(BuildContext& context) const {
  auto r = std::make_unique<RenderImage>(args.image);
  update_render_object(context, *r);
  return r;
}

void RawImage::update_render_object(BuildContext&, RenderBox& rb) const {
  auto& r = static_cast<RenderImage&>(rb);
  r.set_image(args.image);
  r.set_width(args.width);
  r.set_height(args.height);
  r.set_scale(args.scale);
  r.set_fit(args.fit);
  r.set_alignment(args.alignment);
  r.set_opacity(args.opacity);
}

namespace {

class ImageState : public State<ImageView> {
 public:
  void init_state() override { resolve(); }
  void did_update_widget(const Widget& old) override {
    const auto& o = static_cast<const ImageView&>(old);
    bool same = o.args.image == widget().args.image ||
                (o.args.image && widget().args.image && *o.args.image == *widget().args.image);
    if (!same) resolve();
  }
  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    if (!result_.image && result_.error != 0 && a.error_builder)
      return a.error_builder(context, result_.error);
    return make<RawImage>({result_.image, a.width, a.height, 1.0, a.fit, a.alignment});
  }

 private:
  void resolve() {
    result_ = {};
    const auto& a = widget().args;
    BuildOwner* owner = context().owner();
    if (!a.image || !owner || !owner->images) {
      result_.error = VUI_ERR_INVALID_ARGUMENT;
      return;
    }
    result_ = owner->images->resolve(*a.image);
  }
  ImageResult result_;
};

}  // namespace

std::unique_ptr<StateBase> ImageView::create_state() const {
  return std::make_unique<ImageState>();
}

}  // namespace velmora::ui

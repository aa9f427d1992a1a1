/*
 * Creates decorated boxes and composes a container out of simpler widgets. DecoratedBox resolves
 * its decoration image through the build owner's image cache on both create and update, so a
 * changed image is picked up on rebuild. Container::build wraps the child from the inside out:
 * fill, alignment, padding, clip, decoration, size constraints and margin. Padding therefore sits
 * inside the decoration and the margin outside it.
 */
#include "ui/widgets/paint_widgets.h"

#include "ui/painting/image_cache.h"
#include "ui/painting/image_provider.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::ui {

namespace {
ImagePtr resolve_decoration_image(BuildContext& context, const BoxDecoration& d) {
  // Yields no image when the decoration has none or the context has no owner or image cache; the
  // box then paints without one.
  if (!d.image || !d.image->image || !context.owner() || !context.owner()->images) return nullptr;
  return context.owner()->images->resolve(*d.image->image).image;
}
}  // namespace

std::unique_ptr<RenderBox> DecoratedBox::create_render_object(BuildContext& context) const {
  auto r = std::make_unique<RenderDecoratedBox>(decoration, position);
  r->set_image(resolve_decoration_image(context, decoration));
  return r;
}

void DecoratedBox::update_render_object(BuildContext& context, RenderBox& rb) const {
  auto& r = static_cast<RenderDecoratedBox&>(rb);
  r.set_decoration(decoration);
  r.set_position(position);
  r.set_image(resolve_decoration_image(context, decoration));
}

WidgetPtr Container::build(BuildContext&) const {
  const Args& a = args;
  WidgetPtr current = a.child;
  // A childless container becomes an expanding box unless its constraints are tight.
  if (!current && (!a.constraints || !a.constraints->is_tight())) {
    // An empty container fills what it may (as a decoration or spacer would expect).
    current = make<ConstrainedBox>({BoxConstraints::expand()});
  }
  if (a.alignment) current = make<Align>({*a.alignment, std::nullopt, std::nullopt, current});
  std::optional<BoxDecoration> deco = a.decoration;
  // A plain colour becomes a decoration only when no decoration was given, so the colour is
  // ignored if both are set.
  if (!deco && a.color) {
    deco = BoxDecoration{};
    deco->color = a.color;
  }
  // The decoration's own padding is added to the explicit padding; a zero total adds no Padding
  // widget.
  EdgeInsets inner = a.padding.value_or(EdgeInsets{}) + (deco ? deco->padding() : EdgeInsets{});
  if (!inner.is_zero()) current = make<Padding>({inner, current});
  // Clipping needs both the clip flag and a decoration with a border radius.
  if (a.clip && deco && deco->border_radius)
    current = make<ClipRRect>({*deco->border_radius, current});
  if (deco) current = make<DecoratedBox>({*deco, DecorationPosition::kBackground, current});
  std::optional<BoxConstraints> c = a.constraints;
  if (a.width || a.height) {
    BoxConstraints t = BoxConstraints::tight_for(a.width, a.height);
    // A tight size from width or height is combined with the given constraints through enforce;
    // without constraints it is used alone.
    c = c ? t.enforce(*c) : t;
  }
  if (c) current = make<ConstrainedBox>({*c, current});
  if (a.margin) current = make<Padding>({*a.margin, current});
  return current;
}

}  // namespace velmora::ui

/*
 * IconFonts is a stateful widget whose state picks a cache (the one handed in, or its own reading
 * the asset folder) and publishes it through IconFontsScope, an inherited widget. maybe_of
 * registers a dependency on that scope, so dependents rebuild when the published cache pointer
 * changes. The state keeps its own cache across switches, so going back to no cache reuses it and
 * does not read the font again.
 */
#include "ui/icons/icon_fonts.h"

#include "ui/painting/platform.h"
#include "ui/widgets/build_owner.h"

namespace velmora::ui {

namespace {

class IconFontsScope : public InheritedWidget {
 public:
  IconFontsScope(std::shared_ptr<IconFontCache> c, WidgetPtr child)
      : InheritedWidget({}, std::move(child)), cache(std::move(c)) {}
  std::shared_ptr<IconFontCache> cache;
  bool update_should_notify(const InheritedWidget& old) const override {
    // Only a different cache notifies; a rebuild with the same cache and a new child does not
    // rebuild the Icons below.
    return static_cast<const IconFontsScope&>(old).cache != cache;
  }
};

// A cache that reads the standard font from the asset folder of the instance's platform.
std::shared_ptr<IconFontCache> asset_cache(const Platform* platform) {
  if (!platform) {
    // Without a platform the loader always fails with this message, so standard icons paint
    // nothing.
    return std::make_shared<IconFontCache>(
        [](std::string& error) {
          error = "no platform to find the asset folder";
          return std::optional<std::vector<std::uint8_t>>();
        },
        Logger());
  }
  // The sink keeps a pointer to the platform's table, so that table must outlive the cache.
  const vui_platform* table = &platform->table();
  auto sink = std::make_shared<LogSink>([table](const LogRecord& r) {
    if (table->log) {
      table->log(table->ctx, int32_t(r.level), r.logger.data(), r.logger.size(), r.message.data(),
                 r.message.size());
    }
  });
  std::string path = platform->asset_directory();
  // A separator is added only when missing: "C:\app\assets" becomes
  // "C:\app\assets/fonts/MaterialIcons-Regular.ttf"; an empty folder leaves the relative
  // "fonts/MaterialIcons-Regular.ttf".
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += IconFontCache::kAssetFile;
  return IconFontCache::from_file(std::move(path), Logger(IconFonts::kLoggerName, sink));
}

class IconFontsState : public State<IconFonts> {
 public:
  void init_state() override { pick(); }
  void did_update_widget(const Widget& old) override {
    // Only a change of the given cache pointer re-picks; other argument changes keep the current
    // cache.
    if (static_cast<const IconFonts&>(old).args.cache != widget().args.cache) pick();
  }
  WidgetPtr build(BuildContext&) override {
    return std::make_shared<const IconFontsScope>(cache_, widget().args.child);
  }

 private:
  void pick() {
    if (widget().args.cache) {
      cache_ = widget().args.cache;
      return;
    }
    // The own cache is made lazily, at most once per state.
    if (!own_) {
      BuildOwner* owner = context().owner();
      own_ = asset_cache(owner ? owner->platform : nullptr);
    }
    cache_ = own_;
  }
  std::shared_ptr<IconFontCache> cache_, own_;
};

}  // namespace

std::unique_ptr<StateBase> IconFonts::create_state() const {
  return std::make_unique<IconFontsState>();
}

IconFontCache* IconFonts::maybe_of(BuildContext& context) {
  // Registers this context as a dependent, so it rebuilds when the scope's cache changes.
  const auto* scope = context.depend_on_inherited<IconFontsScope>();
  return scope ? scope->cache.get() : nullptr;
}

}  // namespace velmora::ui

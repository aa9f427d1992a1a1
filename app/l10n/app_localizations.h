// The UI program's texts in English and Chinese. Every page reads its texts from the catalogue of
// the nearest AppLocalizationsScope; both roots always provide one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/widgets/framework.h"

namespace velmora::app {

// The plain texts, one field per message of app_messages.inc.
struct AppMessages {
#define APP_MESSAGE(key, en, zh) std::string_view key;
#include "l10n/app_messages.inc"
#undef APP_MESSAGE
};

class AppLocalizations : public AppMessages {
 public:
  virtual ~AppLocalizations() = default;

  // "en" or "zh": what plural choice and number formatting use.
  const std::string& localeName() const { return localeName_; }

  // Plural messages; the count is written in the locale's compact number form.
  std::string characters(std::int64_t n) const;
  std::string daysPast(std::int64_t n) const;
  std::string daysLeft(std::int64_t n) const;
  std::string subitems(std::int64_t n) const;
  std::string records(std::int64_t n) const;
  std::string seconds(std::int64_t n) const;
  std::string minutes(std::int64_t n) const;
  std::string hours(std::int64_t n) const;
  std::string days(std::int64_t n) const;
  std::string weeks(std::int64_t n) const;
  std::string months(std::int64_t n) const;
  std::string years(std::int64_t n) const;
  std::string cardsToRemove(std::int64_t n) const;
  // "Paste card at pos 3" / "快速粘贴位置3".
  std::string pastePosition(std::int64_t position) const;

  // The catalogue of the nearest scope above `context`, or null.
  static const AppLocalizations* of(ui::BuildContext& context);

 protected:
  struct Plural {
    std::string_view before, after;  // around the count in the other text
    std::string_view zero;
    std::string_view one;  // empty: the locale's rules decide
  };
  AppLocalizations(std::string localeName, const AppMessages& messages);
  std::string plural(std::int64_t n, const Plural& p) const;
  virtual Plural pluralOf(int message) const = 0;

 private:
  std::string localeName_;
};

class AppLocalizationsEn final : public AppLocalizations {
 public:
  AppLocalizationsEn();

 protected:
  Plural pluralOf(int message) const override;
};

class AppLocalizationsZh final : public AppLocalizations {
 public:
  AppLocalizationsZh();

 protected:
  Plural pluralOf(int message) const override;
};

// The catalogue for a locale such as "en-GB" or "zh_Hant_TW": its language decides, region and
// script are ignored. Throws std::invalid_argument naming the locale for any other language.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale);

// Whether the loader serves the locale's language.
bool isSupportedAppLocale(std::string_view locale);

// The UI language from the system's preferred languages in order: the first that is English or
// Chinese ("en" or "zh"), else "en".
std::string resolveAppLanguage(const std::vector<std::string>& preferred);

// Provides a catalogue to the pages below.
class AppLocalizationsScope : public ui::InheritedWidget {
 public:
  struct Args {
    std::shared_ptr<const AppLocalizations> localizations;
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit AppLocalizationsScope(Args a)
      : ui::InheritedWidget(std::move(a.key), std::move(a.child)),
        localizations(std::move(a.localizations)) {}
  std::shared_ptr<const AppLocalizations> localizations;
  bool update_should_notify(const ui::InheritedWidget& old) const override {
    // A new catalogue of the same language changes no text.
    const auto& was = static_cast<const AppLocalizationsScope&>(old).localizations;
    if (!was || !localizations) return was != localizations;
    return was->localeName() != localizations->localeName();
  }
};

}  // namespace velmora::app

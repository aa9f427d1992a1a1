/*
 * Builds the four server fields as one PreferenceTextFields in a fixed order: address, work path,
 * user name, password. Each field shows its saved value with a localized hint and reports typing
 * to its own change action. Only the address asks for focus when editing starts, and only the
 * password is obscured.
 */
#include "fragment/preference/preference_url_input.h"

#include "fragment/preference/preference_text_fields.h"
#include "l10n/app_localizations.h"

namespace velmora::app {

// The localizations pointer is dereferenced without a check, so building needs an
// AppLocalizationsScope above this widget.
ui::WidgetPtr PreferenceUrlInput::build(ui::BuildContext& context) const {
  const AppLocalizations& texts = *AppLocalizations::of(context);
  // The read-only flag passes straight through, so the inner widget resets all four texts from the
  // saved values each time the flag flips.
  return ui::make<PreferenceTextFields>({.fields = {{.saved = args.url,
                                                     .hint = std::string(texts.hostUrl),
                                                     .autofocus = true,
                                                     .on_changed = args.on_url,
                                                     .debug_label = "sync url"},
                                                    {.saved = args.path,
                                                     .hint = std::string(texts.workPathDefault),
                                                     .on_changed = args.on_path,
                                                     .debug_label = "sync path"},
                                                    {.saved = args.user,
                                                     .hint = std::string(texts.userName),
                                                     .on_changed = args.on_user,
                                                     .debug_label = "sync user"},
                                                    {.saved = args.password,
                                                     .hint = std::string(texts.password),
                                                     .obscure = true,
                                                     .on_changed = args.on_password,
                                                     .debug_label = "sync password"}},
                                         .read_only = args.read_only});
}

}  // namespace velmora::app

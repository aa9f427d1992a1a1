/*
 * Lays out the folder block of local-folder sync. It hands PreferenceTextFields two fields, the
 * folder and the sub-folder, each with its saved value, a localized hint and a change callback
 * from Args.
 */
#include "fragment/preference/preference_path_input.h"

#include "fragment/preference/preference_text_fields.h"
#include "l10n/app_localizations.h"

namespace velmora::app {

ui::WidgetPtr PreferencePathInput::build(ui::BuildContext& context) const {
  const AppLocalizations& texts = *AppLocalizations::of(context);
  // The folder field takes focus first. Both fields share one read_only flag, so they become
  // editable together or not at all.
  return ui::make<PreferenceTextFields>({.fields = {{.saved = args.folder,
                                                     .hint = std::string(texts.folderPath),
                                                     .autofocus = true,
                                                     .on_changed = args.on_folder,
                                                     .debug_label = "sync folder"},
                                                    {.saved = args.path,
                                                     .hint = std::string(texts.folderPathDefault),
                                                     .on_changed = args.on_path,
                                                     .debug_label = "sync sub-folder"}},
                                         .read_only = args.read_only});
}

}  // namespace velmora::app

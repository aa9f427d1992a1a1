#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ffi/common_library.h"
#include "model/card_model.h"
#include "ui/editing/text_editing_controller.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// Stores what a row editor holds: `text` as a new temporary card when `held` is none (nothing for
// an empty text), else as the held card's new content when it differs. Answers the stored card
// as the list shows it (content cut), or none when nothing was stored.
std::optional<CardModel> storeRowEdit(CommonLibrary& lib, const std::optional<CardModel>& held,
                                      const std::string& text);

// The text editor of one create-card row: a new text card, or the whole text of an existing one
// (loaded again without a cut). Its check button ends the edit and hands the outcome to
// `onUpdate`: the new or changed card (its content cut for the list), or none when nothing was
// stored.
class ContentEdit : public ui::StatefulWidget {
 public:
  using UpdateAction = std::function<void(std::optional<CardModel> card)>;
  struct Args {
    std::optional<CardModel> card;  // none: a new card
    bool stretch = false;           // the row lives in the list: as wide as it
    UpdateAction onUpdate;
    // The page's controller, so that the text outlives this editor (null: its own).
    ui::TextEditingController* controller = nullptr;
    ui::Key key;
  };
  explicit ContentEdit(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

}  // namespace velmora::app

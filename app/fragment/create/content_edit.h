#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "model/card_model.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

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
    ui::Key key;
  };
  explicit ContentEdit(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

}  // namespace velmora::app

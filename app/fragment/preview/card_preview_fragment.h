#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/byte_buffer.h"
#include "model/card_model.h"
#include "ui/painting/image_provider.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/scroll_controller.h"

namespace velmora::app {

class AppLocalizations;
class UrlLauncher;

// One card at a larger size: an image card as its picture, an HTML card rendered under a line
// with its source address, any other card as its text. The panel shows it as a dialog (with the
// cards directory and a close action); a preview window shows it as its page, with the card id
// alone. Space pops the dialog's route. Needs a DataBridgeScope above it.
class CardPreviewFragment : public ui::StatefulWidget {
 public:
  struct Args {
    std::string cardId;
    // The cards directory (as getCardDataPath gives it): payloads kept in files are read from it.
    std::optional<std::string> cardDataPath;
    // Given: a close button, also run before the source address opens.
    std::function<void()> onClose;
    ui::Key key;
  };
  explicit CardPreviewFragment(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  // The page of a preview window for the route's card id; without an id, an empty box.
  static ui::WidgetPtr page(const std::optional<std::string>& cardId);

  // The source line and the rendered markup of an HTML card's clipboard text. The card's own
  // source address, when it has one, wins over the text's "SourceURL". Images of the markup
  // load local files from the cards folder only.
  static ui::WidgetPtr buildHtmlBody(const ByteBuffer& raw, const AppLocalizations& texts,
                                     const std::optional<std::string>& sourceUrl,
                                     const UrlLauncher& launcher,
                                     const std::function<void()>& onClose,
                                     const std::optional<std::string>& cardsFolder = {});
};

class CardPreviewFragmentState : public ui::State<CardPreviewFragment> {
 public:
  void init_state() override;
  void did_update_widget(const ui::Widget& old) override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  const std::optional<CardModel>& card() const { return card_; }
  const std::shared_ptr<const ui::ImageProvider>& picture() const { return picture_; }
  const std::optional<ByteBuffer>& rawBytes() const { return raw_; }

 private:
  void load();
  ui::WidgetPtr content(ui::BuildContext& context);

  std::optional<CardModel> card_;
  std::shared_ptr<const ui::ImageProvider> picture_;
  std::optional<ByteBuffer> raw_;
  ui::ScrollController scroll_;
};

}  // namespace velmora::app

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/foundation/listenable.h"

namespace velmora::app {

// What the controller needs from a tile's state: the card it shows and its hotkey recording.
class DisplayCardStateHandle {
 public:
  virtual ~DisplayCardStateHandle() = default;
  virtual const std::string& cardId() const = 0;
  virtual bool recording() const = 0;
  // Switches recording on: as a state change while mounted, directly otherwise.
  virtual void startRecording() = 0;
};

// Lets the card list reach the states of the tiles it shows. Tile states join when they start,
// move when their tile is rebuilt with another controller, and leave when they are disposed.
class DisplayCardController : public ui::ChangeNotifier {
 public:
  DisplayCardController() = default;
  ~DisplayCardController() override { states_.clear(); }
  DisplayCardController(const DisplayCardController&) = delete;
  DisplayCardController& operator=(const DisplayCardController&) = delete;

  // Every registered tile of the card that is not recording yet starts recording a hotkey;
  // listeners hear of it when any tile changed.
  void enableInputHotkey(const std::string& cardId);

  // A state that is registered already is not added twice.
  void addState(DisplayCardStateHandle* state);
  void removeState(DisplayCardStateHandle* state);
  const std::vector<DisplayCardStateHandle*>& states() const { return states_; }
  // Expires when the controller is destroyed, for tiles that may outlive it.
  std::weak_ptr<void> liveness() const { return token_; }

 private:
  std::vector<DisplayCardStateHandle*> states_;
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

}  // namespace velmora::app

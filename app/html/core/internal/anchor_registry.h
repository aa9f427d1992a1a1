// The in-document anchors of one document: each "id" (and each named link) has a global key on
// the view that carries it, so a "#id" link can scroll it into view.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/foundation/key.h"
#include "ui/foundation/logger.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class AnchorRegistry {
 public:
  AnchorRegistry(const ui::Logger& logger, ui::BuildContext* context)
      : logger_(&logger), context_(context) {}
  void registerAnchor(const std::string& id, const ui::GlobalKey& key);
  // Scrolls the anchor's view into the nearest enclosing scroll view of the renderer; false
  // when there is no such anchor, view or scroll view.
  bool ensureVisible(const std::string& id, std::int64_t durationUs = 100'000);

 private:
  const ui::Logger* logger_;
  ui::BuildContext* context_;
  std::vector<ui::GlobalKey> keys_;
  std::map<std::string, ui::GlobalKey> byId_;
};

}  // namespace velmora::html

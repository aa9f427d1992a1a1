// The toolkit's own error: thrown inside the toolkit for misuse (a missing ancestor, a hook
// order change, an unbounded layout). It never crosses the C boundary: the frame driver catches
// it and reports it through the instance's logger.
#pragma once

#include <stdexcept>
#include <string>

namespace velmora::ui {

class UiError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace velmora::ui

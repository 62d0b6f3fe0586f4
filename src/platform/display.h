#pragma once

#include <string>

namespace trov {

class Screen;

// Shows the program's screen somewhere: a terminal, standard output, nowhere.
class Display {
 public:
  virtual ~Display() = default;
  // The cells, and the cursor where the screen's is, shown or hidden as it says.
  virtual void Present(const Screen& screen) = 0;
  // Why something shown did not reach its place (standard output on a full
  // disk); empty while everything has.
  virtual std::string OutputFailure() const { return {}; }
};

class NoDisplay : public Display {
 public:
  void Present(const Screen&) override {}
};

}  // namespace trov

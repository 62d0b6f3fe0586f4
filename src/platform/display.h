#pragma once

namespace trov {

class Screen;

// Shows the program's screen somewhere: a terminal, standard output, nowhere.
class Display {
 public:
  virtual ~Display() = default;
  // The cells, and the cursor where the screen's is, shown or hidden as it says.
  virtual void Present(const Screen& screen) = 0;
};

class NoDisplay : public Display {
 public:
  void Present(const Screen&) override {}
};

}  // namespace trov

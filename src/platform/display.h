#pragma once

namespace trov {

class Screen;

// Shows the program's screen somewhere: a terminal, standard output, nowhere.
class Display {
 public:
  virtual ~Display() = default;
  virtual void Present(const Screen& screen) = 0;
};

class NoDisplay : public Display {
 public:
  void Present(const Screen&) override {}
};

}  // namespace trov

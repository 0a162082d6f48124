#pragma once

#include <string>
#include <vector>

#include "app/form1.h"
#include "app/run_environment.h"
#include "qt/main_window.h"
#include "qt/widget_controls.h"

namespace brenvoll::qt {

// The window front put together: the main window, its controls for the run,
// and the run's owner TForm1 with its handlers bound to the window's events.
// Creating it runs FormCreate; destroying it runs FormDestroy.
class WindowFront {
 public:
  explicit WindowFront(std::vector<std::string> arguments,
                       RunEnvironment environment = RunEnvironment::FromPlatform());
  ~WindowFront();
  WindowFront(const WindowFront&) = delete;
  WindowFront& operator=(const WindowFront&) = delete;

  // Shows the window, then runs FormShow: a power word of the command line,
  // or the start timer of the run.
  void Show();

  MainWindow& window() { return window_; }
  WidgetControls& controls() { return controls_; }
  TForm1& form() { return form_; }

 private:
  void RunTimerTick();

  MainWindow window_;
  WidgetControls controls_;
  TForm1 form_;
};

// The window program: single instance, run lock, the window, the message
// loop. Returns the program's exit status.
int RunWindowProgram(int argc, char** argv);

}  // namespace brenvoll::qt

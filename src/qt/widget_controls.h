#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/controls.h"

class QLabel;

namespace brenvoll::qt {

class MainWindow;

// The run's view of the main window, on the real widgets.
//
// A run may change a label for every file it looks at and let messages
// through just as often; repainting at that rate would slow the run down.
// Label and progress changes are therefore kept here and pushed to the
// widgets at most once per frame (about 30 a second). Input is never held
// back: ProcessMessages always handles every pending message.
class WidgetControls : public MainWindowControls {
 public:
  explicit WidgetControls(MainWindow& window);

  // `tick` is called at every tick of Timer1 (250 ms) while it is enabled.
  void SetTimerHandler(std::function<void()> tick);
  // Pushes every change still held back to the widgets now.
  void Flush();

  void SetCaption(ControlId label, const std::string& text) override;
  std::string Caption(ControlId label) const override;
  void SetTag(ControlId label, std::int32_t value) override;
  std::int32_t Tag(ControlId label) const override;

  void SetProgressMax(int value) override;
  void SetProgressPosition(int value) override;

  void LogAppend(const std::string& line) override;
  void LogClear() override;
  int LogLineCount() const override;
  std::vector<std::string> LogLines() const override;

  int ActionItemIndex() const override;
  bool SetActionItemIndex(int index) override;

  void SetTimerEnabled(bool enabled) override;
  void ProcessMessages() override;
  bool ConfirmOkCancel(const std::string& title, const std::string& text) override;
  void CloseMainWindow() override;

 private:
  struct Label {
    QLabel* widget = nullptr;
    std::string caption;
    std::int32_t tag = 0;
    bool dirty = false;
  };
  Label& LabelOf(ControlId id);
  const Label& LabelOf(ControlId id) const;
  void RequestFlush();

  MainWindow& window_;
  std::array<Label, 6> labels_;
  int progress_max_ = 100;
  int progress_position_ = 0;
  bool progress_dirty_ = false;
  QTimer timer1_;
  QTimer frame_;
  QElapsedTimer since_flush_;
};

// Time between two pushes of held-back changes to the widgets.
inline constexpr int kFrameMilliseconds = 33;

}  // namespace brenvoll::qt

#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/controls.h"

namespace brenvoll {

// The main window's controls kept in memory, for the command-line runner and
// the tests. Hooks let the owner watch the log, answer the OK/Cancel box and
// act whenever the run lets messages through.
class MemoryControls : public MainWindowControls {
 public:
  MemoryControls();

  // Called with every line added to the log, as it is added.
  std::function<void(const std::string& line)> OnLogAppend;
  // Answers the OK/Cancel box; without it the box is answered with
  // ConfirmAnswer.
  std::function<bool(const std::string& title, const std::string& text)> OnConfirm;
  bool ConfirmAnswer = true;
  // Called whenever the run lets pending messages through.
  std::function<void()> OnProcessMessages;
  // Called with every caption set, after it is set.
  std::function<void(ControlId label, const std::string& text)> OnCaption;

  void SetCaption(ControlId label, const std::string& text) override;
  std::string Caption(ControlId label) const override;
  void SetTag(ControlId label, std::int32_t value) override;
  std::int32_t Tag(ControlId label) const override;

  void SetProgressMax(int value) override { progress_max_ = value; }
  void SetProgressPosition(int value) override { progress_position_ = value; }
  int ProgressMax() const { return progress_max_; }
  int ProgressPosition() const { return progress_position_; }

  void LogAppend(const std::string& line) override;
  void LogClear() override { log_.clear(); }
  int LogLineCount() const override { return static_cast<int>(log_.size()); }
  std::vector<std::string> LogLines() const override { return log_; }

  int ActionItemIndex() const override { return action_index_; }
  bool SetActionItemIndex(int index) override;

  void SetTimerEnabled(bool enabled) override { timer_enabled_ = enabled; }
  bool TimerEnabled() const { return timer_enabled_; }
  void ProcessMessages() override;
  bool ConfirmOkCancel(const std::string& title, const std::string& text) override;
  void CloseMainWindow() override { closed_ = true; }
  bool Closed() const { return closed_; }

 private:
  struct Label {
    std::string caption;
    std::int32_t tag = 0;
  };

  static constexpr int kActionItemCount = 4;

  std::array<Label, 6> labels_;
  int progress_max_ = 100;
  int progress_position_ = 0;
  std::vector<std::string> log_;
  int action_index_ = -1;
  bool timer_enabled_ = false;
  bool closed_ = false;
};

}  // namespace brenvoll

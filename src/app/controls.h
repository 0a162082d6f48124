#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brenvoll {

// The controls of the main window that the run writes or reads.
enum class ControlId {
  Label1,       // "Performing Job: " and the job's name
  Label2,       // the folder or file being handled
  lblChecked,   // FilesChecked
  lblCopied,    // FilesCopied
  lblSkipped,   // FilesSkipped
  lblFailures,  // CopyFailures
};

// What the main window's owner (the run) needs of its window. The window
// program implements it with real widgets, the command-line runner and the
// tests in memory.
class MainWindowControls {
 public:
  virtual ~MainWindowControls() = default;

  virtual void SetCaption(ControlId label, const std::string& text) = 0;
  virtual std::string Caption(ControlId label) const = 0;
  // The number kept with a label (the counters live in their labels' tags).
  virtual void SetTag(ControlId label, std::int32_t value) = 0;
  virtual std::int32_t Tag(ControlId label) const = 0;

  virtual void SetProgressMax(int value) = 0;
  virtual void SetProgressPosition(int value) = 0;

  virtual void LogAppend(const std::string& line) = 0;
  virtual void LogClear() = 0;
  virtual int LogLineCount() const = 0;
  virtual std::vector<std::string> LogLines() const = 0;

  // The end-action list: 0 to 3, or -1 for no choice. Setting an index out of
  // range leaves no choice; false when the list refused the value.
  virtual int ActionItemIndex() const = 0;
  virtual bool SetActionItemIndex(int index) = 0;

  virtual void SetTimerEnabled(bool enabled) = 0;
  // Lets pending window messages run, then returns.
  virtual void ProcessMessages() = 0;
  // A modal information box with "OK" (the default) and "Cancel"; true for OK.
  virtual bool ConfirmOkCancel(const std::string& title, const std::string& text) = 0;
  // Closes the main window, which ends the program.
  virtual void CloseMainWindow() = 0;
};

}  // namespace brenvoll

/*
 * Keeps the window's six labels, the progress bar, the log and the action choice in plain members.
 * It forwards captions, log lines, message pumping and the OK/Cancel question to the owner's hooks
 * when they are set.
 */
#include "app/memory_controls.h"

namespace brenvoll {

MemoryControls::MemoryControls() {
  // Every label starts with this caption and a tag of 0.
  for (Label& label : labels_) {
    label.caption = "Initiating...";
  }
}

void MemoryControls::SetCaption(ControlId label, const std::string& text) {
  labels_[static_cast<std::size_t>(label)].caption = text;
  if (OnCaption) {
    OnCaption(label, text);
  }
}

std::string MemoryControls::Caption(ControlId label) const {
  return labels_[static_cast<std::size_t>(label)].caption;
}

void MemoryControls::SetTag(ControlId label, std::int32_t value) {
  labels_[static_cast<std::size_t>(label)].tag = value;
}

std::int32_t MemoryControls::Tag(ControlId label) const {
  return labels_[static_cast<std::size_t>(label)].tag;
}

void MemoryControls::LogAppend(const std::string& line) {
  log_.push_back(line);
  if (OnLogAppend) {
    OnLogAppend(line);
  }
}

bool MemoryControls::SetActionItemIndex(int index) {
  // An index outside 0 to 3 sets the choice to -1. The call reports success either way.
  action_index_ = (index >= 0 && index < kActionItemCount) ? index : -1;
  return true;
}

void MemoryControls::ProcessMessages() {
  if (OnProcessMessages) {
    OnProcessMessages();
  }
}

bool MemoryControls::ConfirmOkCancel(const std::string& title, const std::string& text) {
  return OnConfirm ? OnConfirm(title, text) : ConfirmAnswer;
}

}  // namespace brenvoll

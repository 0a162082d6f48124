/*
 * Keeps each counter in its label's tag and writes the decimal caption after the tag, so a caption
 * hook already sees the new value.
 */
#include "app/run_counters.h"

#include <string>

namespace brenvoll {

void TRunCounters::Set(ControlId label, std::int32_t value) {
  controls_.SetTag(label, value);
  controls_.SetCaption(label, std::to_string(value));
}

void TRunCounters::Reset() {
  SetFilesCopied(0);
  SetCopyFailures(0);
  SetFilesSkipped(0);
  SetFilesChecked(0);
}

}  // namespace brenvoll

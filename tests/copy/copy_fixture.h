/*
 * Builds a per-test CopyContext whose job settings point at a source folder and a backup folder
 * inside a fresh temporary folder, with a fixed clock and fixed regional settings. Members
 * initialize in declaration order, so each member built from others (the folder paths from temp_,
 * counters_ from controls_, and context_ from all of them) is declared after what it uses.
 */
#pragma once

// One job's per-file context over a source and a destination folder in a
// temporary folder, with the in-memory window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/memory_controls.h"
#include "copy/copy_context.h"
#include "testkit/temp_dir.h"

namespace brenvoll::testing {

// Fixed date and time patterns with AM/PM markers, so archive names derived from regional settings
// come out the same on every machine.
inline platform::RegionalSettings PlainSettings() {
  platform::RegionalSettings settings;
  settings.short_date_format = "M/d/yyyy";
  settings.long_time_format = "h:mm:ss tt";
  settings.short_time_format = "h:mm tt";
  settings.long_date_format = "dddd, MMMM d, yyyy";
  settings.time_am = "AM";
  settings.time_pm = "PM";
  return settings;
}

class CopyFixture : public ::testing::Test {
 protected:
  // Runs after the member initializers, so source_ and destination_ already hold their paths here.
  CopyFixture() {
    settings_.Copy_From_Folder = source_;
    settings_.Copy_To_Folder = destination_;
  }

  std::string Source(const std::string& relative) const { return source_ + "/" + relative; }
  std::string Destination(const std::string& relative) const {
    return destination_ + "/" + relative;
  }

  testkit::TempDir temp_;
  std::string source_ = temp_ / "source";
  std::string destination_ = temp_ / "backup";
  TJobSettings settings_;
  std::vector<std::string> ignore_folders_;
  MemoryControls controls_;
  TRunCounters counters_{controls_};
  TDiskScan scanner_;
  TDateTime now_ = Now();
  // Captures this, so a test that assigns now_ moves the time the context sees.
  std::function<TDateTime()> clock_ = [this] { return now_; };
  platform::RegionalSettings regional_ = PlainSettings();
  DestinationFacts destination_facts_;
  CopyContext context_{settings_, ignore_folders_, counters_,         controls_,
                       scanner_,  clock_,          regional_,         destination_facts_};
};

}  // namespace brenvoll::testing

#pragma once

// In-process runs of one job over a source and a destination folder, followed
// by the checks that hold after any run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_fixture.h"
#include "faults/tree_check.h"

namespace brenvoll::faults {

class FaultFixture : public testing::RunFixture {
 protected:
  std::string source_ = temp_ / "source";
  std::string backup_ = temp_ / "backup";

  // The lines of a job section "Job" from `source_` to `backup_`.
  std::vector<std::string> JobLines(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> lines = {"[Job]", "Copy_From_Folder=" + source_,
                                      "Copy_To_Folder=" + backup_};
    lines.insert(lines.end(), extra.begin(), extra.end());
    return lines;
  }

  // Runs the job list and checks the promise against `expected`.
  void RunAndCheck(const std::string& job_list, const Expected& expected) {
    Run(job_list);
    CheckAfterRun(expected, Messages());
  }

  void CheckAfterRun(const Expected& expected, const std::vector<std::string>& messages) {
    EXPECT_EQ(Unaccounted(expected, backup_, messages), std::vector<std::string>{})
        << ::testing::PrintToString(messages);
    EXPECT_EQ(CountMismatch(messages), "") << ::testing::PrintToString(messages);
    EXPECT_EQ(StrayTemporaryFiles(backup_), std::vector<std::string>{});
  }
};

}  // namespace brenvoll::faults

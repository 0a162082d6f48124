/*
 * Tests the log helpers and the failure threshold. The log helpers build a time-stamped log line
 * and a log file name from a date-time, and tell error messages apart by how they begin. The
 * threshold helpers work out a truncated failure percentage, decide whether the warning box is due
 * and build its text.
 */
#include "app/run_log.h"

#include <gtest/gtest.h>

#include "app/failure_threshold.h"
#include "run_fixture.h"

namespace brenvoll {
namespace {

using testing::DateTime;
using testing::UnitedStatesSettings;

// A time of exactly midnight is left out, leaving only the date before the "  -  " separator.
TEST(RunLogTest, LineCarriesShortDateAndLongTimeButNoMidnight) {
  EXPECT_EQ(FormatLogLine("Job Cancelled", DateTime(2024, 3, 4, 9, 5, 7), UnitedStatesSettings()),
            "* 3/4/2024 9:05:07 AM  -  Job Cancelled");
  EXPECT_EQ(FormatLogLine("message", DateTime(2024, 3, 5, 0, 0, 0), UnitedStatesSettings()),
            "* 3/5/2024  -  message");
}

// Month and day have no leading zero, but hour and minute are zero-padded on a 24-hour clock, so
// 9:05 becomes "09-05".
TEST(RunLogTest, FileNameUsesMonthDayYearAnd24HourClock) {
  EXPECT_EQ(LogFileName(DateTime(2024, 12, 1, 9, 5, 59)), "Log-12-1-2024-09-05.txt");
  EXPECT_EQ(LogFileName(DateTime(2024, 3, 4, 21, 5, 0)), "Log-3-4-2024-21-05.txt");
}

// The word "Error" in the middle of a message does not make it an error line, and neither does a
// failure count in a summary.
TEST(RunLogTest, ErrorMessagesAreRecognisedByTheirPrefix) {
  EXPECT_TRUE(IsErrorMessage("Unknown Process Error: Error creating the folder, /x/"));
  EXPECT_TRUE(IsErrorMessage("Hibernate Error: Can't hibernate your system (error code: 5)"));
  EXPECT_TRUE(IsErrorMessage("Shutdown Error: x"));
  EXPECT_TRUE(IsErrorMessage(FlushErrorMessage("/backup", "Input/output error")));
  EXPECT_FALSE(IsErrorMessage("Job, Error, is disabled"));
  EXPECT_FALSE(IsErrorMessage("Completed Job, A: 1 files copied (Checked: 1, Skipped: 0, Failures: 1)"));
}

// The percentage is failures * 100 / (failures + copied), truncated: 2 of 3 gives 66, not 67. Zero
// files in all gives 0 rather than dividing by zero.
TEST(FailureThresholdTest, PercentageIsCutExactly) {
  struct Row {
    std::int32_t failures, copied, percentage;
  };
  for (const Row& row : {Row{53, 47, 53}, Row{59, 41, 59}, Row{2, 1, 66}, Row{1, 1, 50},
                         Row{1, 0, 100}, Row{0, 0, 0}, Row{0, 5, 0}}) {
    SCOPED_TRACE(std::to_string(row.failures) + " of " + std::to_string(row.failures + row.copied));
    EXPECT_EQ(FailurePercentage(row.failures, row.copied), row.percentage);
  }
}

// The box is due when the percentage reaches the threshold: 66 against 67 is not enough. A
// threshold of 0 or a run with no failures never shows it. The text's total is failures plus
// copied, here 2 + 3 = 5.
TEST(FailureThresholdTest, BoxIsDueOnlyWithFailuresAndAThresholdThatIsMet) {
  EXPECT_TRUE(FailureThresholdMet(53, 47, 53));
  EXPECT_TRUE(FailureThresholdMet(1, 1, 50));
  EXPECT_FALSE(FailureThresholdMet(2, 1, 67));
  EXPECT_FALSE(FailureThresholdMet(1, 1, 0));
  EXPECT_FALSE(FailureThresholdMet(0, 0, 50));
  EXPECT_EQ(FailureThresholdText("Docs", 2, 3),
            "Job, Docs, exceeded the specified permissable level of failures!\r\n\r\n"
            "2 files failed to be copied out of a total of 5.");
}

}  // namespace
}  // namespace brenvoll

/*
 * Works out a job's failure share and the text of the box that reports it. Failures and copied are
 * widened to 64 bits before they are added, so their sum cannot overflow.
 */
#include "app/failure_threshold.h"

namespace brenvoll {

std::int32_t FailurePercentage(std::int32_t failures, std::int32_t copied) {
  const std::int64_t total = static_cast<std::int64_t>(failures) + copied;
  if (total <= 0) {
    return 0;
  }
  // Integer division rounds down. For example, 3 failures and 7 copied give 300 / 10 = 30, and 1
  // failure out of 3 gives 33.
  return static_cast<std::int32_t>(100 * static_cast<std::int64_t>(failures) / total);
}

bool FailureThresholdMet(std::int32_t failures, std::int32_t copied, std::int32_t threshold) {
  return failures >= 1 && threshold >= 1 && FailurePercentage(failures, copied) >= threshold;
}

std::string FailureThresholdText(const std::string& job_name, std::int32_t failures,
                                 std::int32_t copied) {
  const std::int64_t total = static_cast<std::int64_t>(failures) + copied;
  return "Job, " + job_name + ", exceeded the specified permissable level of failures!\r\n\r\n" +
         std::to_string(failures) + " files failed to be copied out of a total of " +
         std::to_string(total) + ".";
}

}  // namespace brenvoll

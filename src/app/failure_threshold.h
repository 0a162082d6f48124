#pragma once

#include <cstdint>
#include <string>

namespace brenvoll {

// The failure percentage of a run so far: floor(100 x failures / (failures +
// copied)), computed exactly in integers; 0 when nothing was tried.
std::int32_t FailurePercentage(std::int32_t failures, std::int32_t copied);

// True when the threshold box is due after a job: at least one failure, a
// threshold of at least 1, and a percentage that meets it.
bool FailureThresholdMet(std::int32_t failures, std::int32_t copied, std::int32_t threshold);

// The box's text for a job.
std::string FailureThresholdText(const std::string& job_name, std::int32_t failures,
                                 std::int32_t copied);

}  // namespace brenvoll

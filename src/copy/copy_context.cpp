/*
 * Measures the destination's modification-time step and its case handling once, for a job's copy
 * decisions to share.
 */
#include "copy/copy_context.h"

namespace brenvoll {

DestinationFacts DestinationFacts::Of(const std::string& destination_root) {
  DestinationFacts facts;
  facts.time_step_ns = platform::ModificationTimeGranularityNs(destination_root);
  facts.ignores_case = platform::FolderNamesIgnoreCase(destination_root);
  return facts;
}

}  // namespace brenvoll

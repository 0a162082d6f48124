/*
 * Maps the first argument to a power action by substring search on its upper-cased text, so
 * "/standby" and "AutoShutdown" both count. No arguments give None.
 */
#include "app/power_word.h"

#include "support/text_routines.h"

namespace brenvoll {

PowerWord PowerWordIn(const std::vector<std::string>& arguments) {
  const std::string first = arguments.empty() ? std::string() : UpperAscii(arguments.front());
  if (first.find("STANDBY") != std::string::npos) {
    return PowerWord::StandBy;
  }
  if (first.find("HIBERNATE") != std::string::npos) {
    return PowerWord::Hibernate;
  }
  if (first.find("SHUTDOWN") != std::string::npos) {
    return PowerWord::ShutDown;
  }
  return PowerWord::None;
}

}  // namespace brenvoll

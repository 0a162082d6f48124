#pragma once

#include <string>
#include <vector>

namespace brenvoll {

// The power action named by the first argument, if any.
enum class PowerWord { None, StandBy, Hibernate, ShutDown };

// "STANDBY", "HIBERNATE" or "SHUTDOWN" anywhere in the first argument, in any
// letter case, tested in that order; None without such a word.
PowerWord PowerWordIn(const std::vector<std::string>& arguments);

}  // namespace brenvoll

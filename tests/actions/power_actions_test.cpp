#include "actions/power_actions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "testkit/mock_login_manager.h"
#include "testkit/temp_dir.h"

namespace brenvoll {
namespace {

using testkit::MockLoginManager;
using Lines = std::vector<std::string>;

// Every test starts with a system bus address that leads nowhere, so that no
// request can ever reach the machine's own login manager; a test that wants a
// bus starts a MockLoginManager, which points the address at its private bus.
class PowerActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* previous = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
      previous_ = previous;
    }
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (dir_ / "no-bus")).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", previous_.c_str(), 1);
  }

  LogFunction Log() {
    return [this](const std::string& line) { log_.push_back(line); };
  }

  testkit::TempDir dir_;
  std::string previous_ = "unix:path=/nonexistent/brenvoll-no-system-bus";
  Lines log_;
};

struct LoggedAction {
  const char* name;
  std::function<void(const LogFunction&)> run;
  const char* method;
  const char* log_prefix;
};

const LoggedAction kLoggedActions[] = {
    {"hibernation", EnterHibernation, "Hibernate",
     "Hibernate Error: Can't hibernate your system (error code: "},
    {"shutdown", ShutDownSystem, "PowerOff",
     "Shutdown Error: Can't shutdown your system (error code: "},
};

TEST_F(PowerActionsTest, EachActionAsksTheLoginManagerNonInteractively) {
  MockLoginManager mock;
  EXPECT_TRUE(EnterStandBy());
  Lines expected{"Suspend false"};
  EXPECT_EQ(mock.Calls(), expected);
  for (const LoggedAction& action : kLoggedActions) {
    SCOPED_TRACE(action.name);
    action.run(Log());
    expected.push_back(std::string(action.method) + " false");
    EXPECT_EQ(mock.Calls(), expected);
  }
  EXPECT_EQ(log_, Lines{});
}

TEST_F(PowerActionsTest, RefusedRequestLeavesOneLogLineAndReturns) {
  MockLoginManager mock;
  for (const char* method : {"Suspend", "Hibernate", "PowerOff"}) {
    mock.RefuseMethod(method);
  }
  EXPECT_FALSE(EnterStandBy());
  EXPECT_EQ(log_, Lines{});
  for (const LoggedAction& action : kLoggedActions) {
    SCOPED_TRACE(action.name);
    log_.clear();
    action.run(Log());
    // org.freedesktop.DBus.Error.AccessDenied is EACCES.
    EXPECT_EQ(log_, Lines{action.log_prefix + std::to_string(EACCES) + ")"});
  }
  EXPECT_EQ(mock.Calls(), (Lines{"Suspend false", "Hibernate false", "PowerOff false"}));
}

TEST_F(PowerActionsTest, WithoutABusStandByIsSilentAndTheOthersLogTheirError) {
  EXPECT_FALSE(EnterStandBy());
  EXPECT_EQ(log_, Lines{});
  for (const LoggedAction& action : kLoggedActions) {
    SCOPED_TRACE(action.name);
    log_.clear();
    action.run(Log());
    EXPECT_EQ(log_, Lines{action.log_prefix + std::to_string(ENOENT) + ")"});
  }
}

TEST_F(PowerActionsTest, StandByLooksTheServiceUpUntilFoundThenKeepsIt) {
  // A failed look-up is not kept: each request tries again.
  EXPECT_FALSE(EnterStandBy());
  EXPECT_FALSE(EnterStandBy());
  {
    MockLoginManager mock;
    EXPECT_TRUE(EnterStandBy());
    const Lines kept = mock.ConnectionsOf(::getpid());
    ASSERT_EQ(kept.size(), 1u);
    // The first connection that worked serves the next request as well.
    EXPECT_TRUE(EnterStandBy());
    EXPECT_EQ(mock.ConnectionsOf(::getpid()), kept);
    EXPECT_EQ(mock.Calls(), (Lines{"Suspend false", "Suspend false"}));
  }
  // The bus went away with the kept connection: a new bus is found again.
  MockLoginManager mock;
  EXPECT_TRUE(EnterStandBy());
  EXPECT_EQ(mock.Calls(), Lines{"Suspend false"});
}

}  // namespace
}  // namespace brenvoll

#pragma once

// A run in a temporary folder with the in-memory window: a fixed clock, United
// States formats, and end actions that only record what they were asked.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/memory_controls.h"
#include "testkit/temp_dir.h"

namespace brenvoll::testing {

inline platform::RegionalSettings UnitedStatesSettings() {
  platform::RegionalSettings settings;
  settings.short_date_format = "M/d/yyyy";
  settings.long_date_format = "dddd, MMMM d, yyyy";
  settings.short_time_format = "h:mm tt";
  settings.long_time_format = "h:mm:ss tt";
  settings.short_month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  settings.long_month_names = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
  settings.short_day_names = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  settings.long_day_names = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};
  settings.time_am = "AM";
  settings.time_pm = "PM";
  return settings;
}

inline TDateTime DateTime(int year, int month, int day, int hour, int minute, int second) {
  TDateTime value = 0;
  EXPECT_TRUE(TryEncodeDateTime(year, month, day, hour, minute, second, 0, value));
  return value;
}

// What the end actions were asked to do, in order.
struct ActionRecord {
  std::vector<std::string> calls;
  bool mail_client_running = false;
};

class RunFixture : public ::testing::Test {
 protected:
  RunFixture() {
    record_ = std::make_shared<ActionRecord>();
    program_folder_ = temp_ / "program";
    std::filesystem::create_directories(program_folder_);
  }

  // Monday, 4 March 2024, 21:05:30 local time, unless a test moves it.
  TDateTime now_ = DateTime(2024, 3, 4, 21, 5, 30);

  RunEnvironment Environment() {
    RunEnvironment environment;
    environment.regional_settings = UnitedStatesSettings();
    environment.now = [this] { return now_; };
    environment.tick_count = [this] { return tick_ += 10; };
    environment.program_folder = program_folder_;
    environment.fallback_log_folder = temp_ / "state/brenvoll";
    std::shared_ptr<ActionRecord> record = record_;
    environment.actions.EnterStandBy = [record] {
      record->calls.push_back("standby");
      return true;
    };
    environment.actions.EnterHibernation = [record](const LogFunction&) {
      record->calls.push_back("hibernate");
    };
    environment.actions.ShutDownSystem = [record](const LogFunction&) {
      record->calls.push_back("shutdown");
    };
    environment.actions.CloseMailClient = [record] {
      record->calls.push_back("close mail");
      return record->mail_client_running;
    };
    environment.actions.RestartMailClient = [record] { record->calls.push_back("restart mail"); };
    if (adjust_environment_) {
      adjust_environment_(environment);
    }
    return environment;
  }

  // Writes a job list (lines joined with CR LF, as a Windows editor would).
  std::string WriteJobList(const std::vector<std::string>& lines,
                           const std::string& name = "jobs/JobList.ini") {
    std::string text;
    for (const std::string& line : lines) {
      text += line + "\r\n";
    }
    testkit::WriteFile(temp_ / name, text);
    return temp_ / name;
  }

  // Creates the window's owner and performs what a front does at start.
  TForm1& Start(const std::vector<std::string>& arguments) {
    form_ = std::make_unique<TForm1>(controls_, arguments, Environment());
    form_->FormCreate();
    form_->FormShow();
    return *form_;
  }

  // A whole run of a job list.
  TForm1& Run(const std::string& job_list) {
    TForm1& form = Start({job_list});
    EXPECT_TRUE(controls_.TimerEnabled());
    form.Timer1Timer();
    EXPECT_FALSE(controls_.TimerEnabled());
    EXPECT_TRUE(controls_.Closed());
    return form;
  }

  // The log's messages, without their time stamps.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const std::string& line : controls_.LogLines()) {
      const std::size_t at = line.find("  -  ");
      messages.push_back(at == std::string::npos ? line : line.substr(at + 5));
    }
    return messages;
  }

  testkit::TempDir temp_;
  std::string program_folder_;
  MemoryControls controls_;
  std::shared_ptr<ActionRecord> record_;
  std::uint32_t tick_ = 5000;
  std::unique_ptr<TForm1> form_;
  std::function<void(RunEnvironment&)> adjust_environment_;
};

}  // namespace brenvoll::testing

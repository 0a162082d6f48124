#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "testkit/temp_dir.h"

namespace brenvoll::testkit {

// A private D-Bus system bus (dbus-daemon with a configuration of its own)
// with python3-dbusmock's logind template on it. While the object lives, this
// process's DBUS_SYSTEM_BUS_ADDRESS leads to the private bus; the previous
// value comes back when it goes, and both processes are killed.
//
// The constructor throws std::runtime_error, saying what is missing, when
// dbus-daemon or python3-dbusmock is not installed or the mock does not come up.
class MockLoginManager {
 public:
  MockLoginManager();
  ~MockLoginManager();
  MockLoginManager(const MockLoginManager&) = delete;
  MockLoginManager& operator=(const MockLoginManager&) = delete;

  // The private bus's address ("unix:path=...").
  const std::string& BusAddress() const { return address_; }

  // The calls the login manager received, oldest first, each as the method's
  // name followed by its arguments, booleans as true/false ("Suspend false").
  std::vector<std::string> Calls() const;

  // Replaces a method of org.freedesktop.login1.Manager by Python `code`
  // (dbusmock's Mock.AddMethod).
  void AddMethod(const std::string& method, const std::string& in_signature,
                 const std::string& out_signature, const std::string& code);
  // Makes `method` refuse every call with org.freedesktop.DBus.Error.AccessDenied.
  void RefuseMethod(const std::string& method, const std::string& in_signature = "b");

  // The unique names of the connections that process `pid` holds on the bus.
  std::vector<std::string> ConnectionsOf(pid_t pid) const;

 private:
  // Runs a Python script with the bus address as its first argument; its
  // standard output, or std::runtime_error with its errors.
  std::string RunPython(const std::string& script, const std::vector<std::string>& args) const;
  void StopProcesses();

  TempDir dir_;
  std::string address_;
  pid_t bus_pid_ = -1;
  pid_t mock_pid_ = -1;
  bool had_previous_address_ = false;
  std::string previous_address_;
};

}  // namespace brenvoll::testkit

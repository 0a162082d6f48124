/*
 * Drives Outlook and the shell: it asks the running Outlook to quit through automation, starts it
 * again from the program path in the registry, and performs shell verbs on files. RunShellVerb
 * turns a system error into EError. TryRunShellVerb, CloseMailClient and RestartMailClient catch
 * any std::exception, so no error leaves them.
 */
#include "actions/mail_client.h"

#include <exception>
#include <system_error>

#include "platform/automation.h"
#include "support/eerror.h"
#include "support/text_routines.h"

namespace brenvoll {

namespace {

// Open and any value outside the enum both end up as "open".
const char* VerbText(ShellVerb verb) {
  switch (verb) {
    case ShellVerb::Print:
      return "print";
    case ShellVerb::Explore:
      return "explore";
    case ShellVerb::Open:
      break;
  }
  return "open";
}

}  // namespace

bool CloseMailClient() {
  try {
    // The invocation's result is inverted, so a false result from it counts as success.
    return !platform::InvokeRunningObject("Outlook.Application", "Quit");
  } catch (const std::exception&) {
    return false;
  }
}

void RestartMailClient(platform::WindowHandle owner) {
  try {
    const std::string path = ReadRegistryString(
        platform::RegistryRoot::LocalMachine,
        "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\OUTLOOK.EXE", "");
    TryRunShellVerb(owner, path, "", ShellVerb::Open);
  } catch (const std::exception&) {
    // A failed restart leaves the mail client closed; nothing is reported.
  }
}

void RunShellVerb(platform::WindowHandle owner, const std::string& file,
                  const std::string& parameters, ShellVerb verb) {
  // With no file, the parameters go in the file slot and the parameter slot stays empty. For
  // example, ("", "report.txt") opens report.txt.
  const bool parameters_as_file = file.empty();
  const std::error_code ec =
      platform::ExecuteShellVerb(owner, VerbText(verb), parameters_as_file ? parameters : file,
                                 parameters_as_file ? std::string() : parameters);
  if (ec) {
    throw EError(ec.message());
  }
}

bool TryRunShellVerb(platform::WindowHandle owner, const std::string& file,
                     const std::string& parameters, ShellVerb verb) {
  try {
    RunShellVerb(owner, file, parameters, verb);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace brenvoll

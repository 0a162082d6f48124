/*
 * Helpers for the Qt front-end tests. They build a RunEnvironment with fixed regional settings,
 * wait for a window to close, find saved log files and read the lines of the window's log.
 */
#include "front_testkit.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/regional.h"

namespace brenvoll::qt {

RunEnvironment TestEnvironment(const std::filesystem::path& program_folder) {
  RunEnvironment environment = RunEnvironment::FromPlatform();
  // The C locale stands for the United States settings, so text formatted in the tests does not
  // depend on the machine's locale.
  environment.regional_settings = platform::RegionalSettingsForLocale("C");
  environment.program_folder = program_folder.string();
  environment.fallback_log_folder.clear();
  return environment;
}

bool RunUntilClosed(WindowFront& front, int timeout_ms) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (front.window().isVisible() && elapsed.elapsed() < timeout_ms) QTest::qWait(10);
  return !front.window().isVisible();
}

std::vector<std::filesystem::path> SavedLogs(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> logs;
  // directory_iterator gives no fixed order, so the result is unordered.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("Log-") && name.ends_with(".txt")) logs.push_back(entry.path());
  }
  return logs;
}

std::vector<std::string> WindowLog(WindowFront& front) {
  std::vector<std::string> lines;
  const QString text = front.window().richEdit1()->toPlainText();
  // Splitting an empty QString would yield one empty line, so an empty log gives no lines.
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  return lines;
}

bool AnyLineContains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace brenvoll::qt

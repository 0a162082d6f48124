#pragma once

#include <optional>

class QString;
class QWidget;

namespace brenvoll::qt {

// The modal information box of a run: "OK" (the default) and "Cancel".
// Returns true for OK; Escape and closing the box count as Cancel.
bool AskOkCancel(QWidget* parent, const QString& title, const QString& text);

// Tests answer the next box without showing it: true for OK, false for
// Cancel. The preset is used once.
void SetNextAnswer(std::optional<bool> answer);

}  // namespace brenvoll::qt

/*
 * Shows a run's modal OK/Cancel box, unless a test has preset the answer, in which case that
 * answer is used once in place of the box.
 */
#include "qt/threshold_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QString>

namespace brenvoll::qt {

namespace {
std::optional<bool> next_answer;
}  // namespace

void SetNextAnswer(std::optional<bool> answer) { next_answer = answer; }

bool AskOkCancel(QWidget* parent, const QString& title, const QString& text) {
  // The preset is cleared before returning, so only this one box is skipped and the next call
  // shows a real box again.
  if (next_answer) {
    const bool answer = *next_answer;
    next_answer.reset();
    return answer;
  }
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                  parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

}  // namespace brenvoll::qt

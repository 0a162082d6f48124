#pragma once

#include <QWidget>

class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace brenvoll::qt {

// The program's one window, laid out in pixels at fixed places: the job and
// file being handled, four counters, the progress over the job list, the
// error log, the cancel button and the end-action list.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);

  QLabel* label1() const { return label1_; }
  QLabel* label2() const { return label2_; }
  QLabel* lblChecked() const { return lblChecked_; }
  QLabel* lblCopied() const { return lblCopied_; }
  QLabel* lblSkipped() const { return lblSkipped_; }
  QLabel* lblFailures() const { return lblFailures_; }
  QProgressBar* progressBar1() const { return progressBar1_; }
  QToolButton* speedButton1() const { return speedButton1_; }
  QPlainTextEdit* richEdit1() const { return richEdit1_; }
  QComboBox* cmbActionOnFinish() const { return cmbActionOnFinish_; }

  // While set, closing the window does not close it but is reported through
  // closeAsked(): a run in progress decides when the window goes.
  void setHoldClose(bool hold) { holdClose_ = hold; }

  // Restores the window if it is minimised and brings it to the front.
  void bringToFront();

 signals:
  void closeAsked();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* addLabel(const char* name, int left, int top, const QString& text);

  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* lblChecked_ = nullptr;
  QLabel* lblCopied_ = nullptr;
  QLabel* lblSkipped_ = nullptr;
  QLabel* lblFailures_ = nullptr;
  QProgressBar* progressBar1_ = nullptr;
  QToolButton* speedButton1_ = nullptr;
  QGroupBox* groupBox1_ = nullptr;
  QPlainTextEdit* richEdit1_ = nullptr;
  QComboBox* cmbActionOnFinish_ = nullptr;
  bool holdClose_ = false;
};

// Height of one item of the end-action list, in pixels.
inline constexpr int kActionItemHeight = 13;
// The window's caption.
inline constexpr char kWindowCaption[] = "Brenvoll (backs up on its own, then closes)";
// The end-action list's hint; kept with the list as its "hint" property and
// never shown, since tooltips are off.
inline constexpr char kActionHint[] =
    "Specify whether Brenvoll should shut down your system when it finishes";

}  // namespace brenvoll::qt

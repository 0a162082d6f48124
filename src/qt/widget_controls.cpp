/*
 * Implements the run's MainWindowControls on the widgets of MainWindow. Label captions, tags and
 * the progress range and position live in this object; setters mark them dirty and call
 * RequestFlush, which pushes changes at once when a frame has passed since the last push and
 * otherwise arms the single-shot frame_ timer for the time left. The log and the end-action list
 * act on their widgets directly. The modal box and closing both flush first, so the window shows
 * current values.
 */
#include "qt/widget_controls.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <algorithm>

#include "qt/main_window.h"
#include "qt/threshold_box.h"

namespace brenvoll::qt {

WidgetControls::WidgetControls(MainWindow& window) : window_(window) {
  // LabelOf indexes this array by the numeric ControlId, so this order must follow that numbering.
  const std::array<QLabel*, 6> widgets = {window.label1(),     window.label2(),
                                          window.lblChecked(), window.lblCopied(),
                                          window.lblSkipped(), window.lblFailures()};
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    labels_[i].widget = widgets[i];
    // Captions start as the widgets' current texts, and tags start at 0.
    labels_[i].caption = widgets[i]->text().toStdString();
  }
  progress_max_ = window.progressBar1()->maximum();
  progress_position_ = window.progressBar1()->value();

  timer1_.setInterval(250);
  frame_.setSingleShot(true);
  QObject::connect(&frame_, &QTimer::timeout, [this] { Flush(); });
}

void WidgetControls::SetTimerHandler(std::function<void()> tick) {
  // Every earlier handler is removed, so a second call replaces the first rather than adding to
  // it.
  QObject::disconnect(&timer1_, &QTimer::timeout, nullptr, nullptr);
  QObject::connect(&timer1_, &QTimer::timeout, std::move(tick));
}

WidgetControls::Label& WidgetControls::LabelOf(ControlId id) {
  // at() throws std::out_of_range for an id outside the six labels.
  return labels_.at(static_cast<std::size_t>(id));
}

const WidgetControls::Label& WidgetControls::LabelOf(ControlId id) const {
  return labels_.at(static_cast<std::size_t>(id));
}

void WidgetControls::Flush() {
  // Stopping the pending frame and restarting the clock makes this push the reference point for
  // the next RequestFlush.
  frame_.stop();
  since_flush_.start();
  for (Label& label : labels_) {
    if (!label.dirty) continue;
    label.dirty = false;
    label.widget->setText(QString::fromStdString(label.caption));
    // Labels take the size of their text; a long one is cut at the window's edge.
    label.widget->adjustSize();
  }
  if (progress_dirty_) {
    progress_dirty_ = false;
    // The range is set first so the new position is checked against the new maximum, not the old
    // one.
    window_.progressBar1()->setRange(0, progress_max_);
    window_.progressBar1()->setValue(progress_position_);
  }
}

void WidgetControls::RequestFlush() {
  // After a push at 0 ms, a request at 10 ms arms frame_ for 23 ms; further requests before it
  // fires see it active and do nothing; a request at 40 ms pushes at once, as does the very first
  // request.
  if (!since_flush_.isValid() || since_flush_.elapsed() >= kFrameMilliseconds) {
    Flush();
  } else if (!frame_.isActive()) {
    frame_.start(static_cast<int>(kFrameMilliseconds - since_flush_.elapsed()));
  }
}

void WidgetControls::SetCaption(ControlId label, const std::string& text) {
  Label& target = LabelOf(label);
  target.caption = text;
  target.dirty = true;
  RequestFlush();
}

std::string WidgetControls::Caption(ControlId label) const { return LabelOf(label).caption; }

void WidgetControls::SetTag(ControlId label, std::int32_t value) { LabelOf(label).tag = value; }

std::int32_t WidgetControls::Tag(ControlId label) const { return LabelOf(label).tag; }

// Like the bar it stands for, the position always lies within 0 and the maximum.
void WidgetControls::SetProgressMax(int value) {
  // A negative maximum becomes 0; with maximum 100 and position 80, setting 50 also pulls the
  // position down to 50.
  progress_max_ = std::max(value, 0);
  progress_position_ = std::min(progress_position_, progress_max_);
  progress_dirty_ = true;
  RequestFlush();
}

void WidgetControls::SetProgressPosition(int value) {
  // The clamp bounds are always in order, because the maximum is never below 0.
  progress_position_ = std::clamp(value, 0, progress_max_);
  progress_dirty_ = true;
  RequestFlush();
}

void WidgetControls::LogAppend(const std::string& line) {
  // Log lines are not held back; each one reaches the widget immediately.
  window_.richEdit1()->appendPlainText(QString::fromStdString(line));
}

void WidgetControls::LogClear() { window_.richEdit1()->clear(); }

int WidgetControls::LogLineCount() const {
  const QTextDocument* document = window_.richEdit1()->document();
  // An empty document still has one block, so emptiness is checked first to return 0 rather than
  // 1.
  return document->isEmpty() ? 0 : document->blockCount();
}

std::vector<std::string> WidgetControls::LogLines() const {
  std::vector<std::string> lines;
  const QTextDocument* document = window_.richEdit1()->document();
  // For the same reason, an empty log gives no lines rather than a single empty line.
  if (document->isEmpty()) return lines;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    lines.push_back(block.text().toStdString());
  }
  return lines;
}

int WidgetControls::ActionItemIndex() const { return window_.cmbActionOnFinish()->currentIndex(); }

// A number outside the list leaves no choice, as the list itself does.
bool WidgetControls::SetActionItemIndex(int index) {
  QComboBox* list = window_.cmbActionOnFinish();
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  // The result is true even when the index was out of range and the choice was cleared.
  return true;
}

void WidgetControls::SetTimerEnabled(bool enabled) {
  if (enabled) {
    timer1_.start();
  } else {
    timer1_.stop();
  }
}

void WidgetControls::ProcessMessages() {
  // Push held-back changes first when a frame is due, so that they are painted
  // by this very call rather than by a later one.
  if (frame_.isActive() && since_flush_.elapsed() >= kFrameMilliseconds) Flush();
  QCoreApplication::processEvents();
}

bool WidgetControls::ConfirmOkCancel(const std::string& title, const std::string& text) {
  // The window behind the modal box is brought up to date before the box blocks.
  Flush();
  QString shown = QString::fromStdString(text);
  // Windows line breaks are reduced to plain newlines before the text reaches the box.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return AskOkCancel(&window_, QString::fromStdString(title), shown);
}

void WidgetControls::CloseMainWindow() {
  Flush();
  // Without clearing the hold, this close would only emit closeAsked again and the window would
  // stay open.
  window_.setHoldClose(false);
  window_.close();
}

}  // namespace brenvoll::qt

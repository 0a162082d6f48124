/*
 * Checks the main window as it is built: each control's Qt kind, position, size, text, parent and
 * font against the kControls table, then the window's own place, size, title and frame. It also
 * checks the settings of the progress bar, cancel button, log and end-action list, which controls
 * Tab can reach, and the cancel picture. Every test builds a fresh MainWindow and finds controls
 * by object name or through the window's accessors, so the object names in the table are checked
 * too.
 */
#include "qt/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include "qt/cancel_picture.h"

namespace brenvoll::qt {
namespace {

// One expected control. Its position is in its parent widget's coordinates, as QWidget::pos()
// reports it.
struct ControlRow {
  const char* name;
  const char* kind;  // Qt class standing for the control's kind
  int left, top;
  int width, height;  // -1: the control takes the size of its text
  const char* text;   // label text or group box title; nullptr when none
};

// RichEdit1 sits at (8, 16) inside GroupBox1, and every other row is placed inside the window.
// Rows with -1 sizes are checked against their size hint instead.
const ControlRow kControls[] = {
    {"Label1", "QLabel", 8, 8, -1, -1, "Initiating..."},
    {"Label2", "QLabel", 8, 35, -1, -1, "Initiating..."},
    {"Label2ddd", "QLabel", 8, 55, -1, -1, "Files Checked:"},
    {"lblChecked", "QLabel", 84, 55, -1, -1, "0"},
    {"Label5", "QLabel", 184, 55, -1, -1, "Files Copied:"},
    {"lblCopied", "QLabel", 254, 55, -1, -1, "0"},
    {"Label7", "QLabel", 8, 74, -1, -1, "Files Skipped:"},
    {"lblSkipped", "QLabel", 84, 74, -1, -1, "0"},
    {"Label9", "QLabel", 184, 74, -1, -1, "Copy Failures:"},
    {"lblFailures", "QLabel", 254, 74, -1, -1, "0"},
    {"ProgressBar1", "QProgressBar", 8, 100, 317, 25, nullptr},
    {"SpeedButton1", "QToolButton", 328, 100, 26, 26, nullptr},
    {"GroupBox1", "QGroupBox", 8, 136, 345, 129, " Error Log "},
    {"RichEdit1", "QPlainTextEdit", 8, 16, 329, 105, nullptr},
    {"Label4", "QLabel", 8, 277, -1, -1, "On completion of tasks:"},
    {"cmbActionOnFinish", "QComboBox", 128, 273, 145, 21, nullptr},
};

TEST(MainWindow, ControlsHaveTheirKindPlaceSizeAndText) {
  MainWindow window;
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    // A missing name ends the whole test at the ASSERT below, because ASSERT returns from the test
    // body and not just from this loop pass.
    auto* control = window.findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->inherits(row.kind)) << control->metaObject()->className();
    EXPECT_EQ(control->pos(), QPoint(row.left, row.top));
    if (row.width >= 0) {
      EXPECT_EQ(control->size(), QSize(row.width, row.height));
    } else {
      // Labels take the size of their text on one line.
      EXPECT_EQ(control->size(), control->sizeHint());
    }
    // qobject_cast gives null for anything but a QLabel, so the text and word-wrap checks run only
    // for label rows. Each of those rows has a non-null text.
    if (auto* label = qobject_cast<QLabel*>(control)) {
      EXPECT_EQ(label->text().toStdString(), row.text);
      EXPECT_FALSE(label->wordWrap());
    }
    if (auto* box = qobject_cast<QGroupBox*>(control)) {
      EXPECT_EQ(box->title().toStdString(), row.text);
    }
    // Only RichEdit1 is nested, inside GroupBox1. Every other control's parent must be the window
    // itself, named Form1.
    const bool in_group_box = std::string(row.name) == "RichEdit1";
    EXPECT_EQ(control->parentWidget()->objectName(), in_group_box ? "GroupBox1" : "Form1");
    // Label1 alone has a 16-pixel bold font. Every other control, whatever its kind, expects 11
    // pixels and no bold.
    const int pixels = std::string(row.name) == "Label1" ? 16 : 11;
    EXPECT_EQ(control->font().pixelSize(), pixels);
    EXPECT_EQ(control->font().bold(), pixels == 16);
  }
}

// A caption sized to its text must end left of the control beside it. QRect::right() is left +
// width - 1, so with Label2ddd at x 8 and a width of 76, right is 83, which is below lblChecked's
// 84 and passes; touching is allowed, overlapping is not.
TEST(MainWindow, CaptionsKeepClearOfTheControlsBesideThem) {
  MainWindow window;
  const std::pair<const char*, const char*> neighbours[] = {
      {"Label2ddd", "lblChecked"}, {"Label5", "lblCopied"},        {"Label7", "lblSkipped"},
      {"Label9", "lblFailures"},   {"Label4", "cmbActionOnFinish"},
  };
  for (const auto& [caption, beside] : neighbours) {
    SCOPED_TRACE(caption);
    const QRect left = window.findChild<QWidget*>(caption)->geometry();
    EXPECT_LT(left.right(), window.findChild<QWidget*>(beside)->x());
  }
}

TEST(MainWindow, WindowHasItsPlaceSizeCaptionAndFrame) {
  MainWindow window;
  EXPECT_EQ(window.objectName(), "Form1");
  // The window's start position and size are exact numbers. The title only has to fit the pattern
  // "Brenvoll (...)".
  EXPECT_EQ(window.pos(), QPoint(361, 199));
  EXPECT_EQ(window.size(), QSize(363, 303));
  EXPECT_TRUE(window.windowTitle().startsWith("Brenvoll ("));
  EXPECT_TRUE(window.windowTitle().endsWith(")"));
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  // The window has minimise and close buttons but no maximise button. Its minimum and maximum
  // sizes still differ, so the frame can be resized by dragging.
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // Sizeable: no fixed size.
  EXPECT_NE(window.minimumSize(), window.maximumSize());
}

TEST(MainWindow, ControlsHaveTheirSettings) {
  MainWindow window;

  QProgressBar* bar = window.progressBar1();
  EXPECT_EQ(bar->orientation(), Qt::Horizontal);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_FALSE(bar->isTextVisible());

  QToolButton* button = window.speedButton1();
  EXPECT_TRUE(button->autoRaise());
  EXPECT_TRUE(button->text().isEmpty());
  EXPECT_TRUE(button->toolTip().isEmpty());
  EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(button->iconSize(), QSize(24, 24));
  EXPECT_FALSE(button->icon().isNull());

  QPlainTextEdit* log = window.richEdit1();
  EXPECT_TRUE(log->toPlainText().isEmpty());
  // The log accepts edits, but Tab must not move focus into it.
  EXPECT_FALSE(log->isReadOnly());
  EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_FALSE(log->focusPolicy() & Qt::TabFocus);

  QComboBox* list = window.cmbActionOnFinish();
  EXPECT_FALSE(list->isEditable());
  ASSERT_EQ(list->count(), 4);
  const char* const items[] = {"Do nothing", "Set Stand By mode", "Hibernate computer",
                               "Shut down computer"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list->itemText(i).toStdString(), items[i]) << i;
  // -1 means no item is selected on a freshly built window.
  EXPECT_EQ(list->currentIndex(), -1);
  EXPECT_TRUE(list->toolTip().isEmpty());
  // The hint text lives in a dynamic property named "hint", while the tooltip stays empty.
  EXPECT_EQ(list->property("hint").toString().toStdString(),
            "Specify whether Brenvoll should shut down your system when it finishes");
  // Measures one row of the drop-down view through the list's item delegate, with a style option
  // taken from that view. Each row must be 13 pixels high.
  QStyleOptionViewItem option;
  option.initFrom(list->view());
  EXPECT_EQ(list->itemDelegate()->sizeHint(option, list->model()->index(0, 0)).height(), 13);
}

TEST(MainWindow, OnlyTheEndActionListIsReachedWithTab) {
  MainWindow window;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    SCOPED_TRACE(widget->objectName().toStdString() + " " + widget->metaObject()->className());
    // A widget counts as reachable when its focus policy includes Tab focus and it is enabled and
    // visible within the window. findChildren returns every descendant, including the inner
    // widgets of composite controls, and only the end-action list may pass.
    const bool reachable = (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
                           widget->isVisibleTo(&window);
    EXPECT_EQ(reachable, widget == window.cmbActionOnFinish());
  }
}

TEST(MainWindow, CancelPictureIsARedCrossOnATransparentGround) {
  const QImage image = CancelPicture().toImage();
  ASSERT_EQ(image.size(), QSize(24, 24));
  // All four corners must be fully transparent, and the centre must be opaque and clearly red with
  // no green or blue.
  for (const QPoint corner : {QPoint(0, 23), QPoint(0, 0), QPoint(23, 0), QPoint(23, 23)}) {
    EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
  }
  const QColor centre = image.pixelColor(12, 12);
  EXPECT_EQ(centre.alpha(), 255);
  EXPECT_GT(centre.red(), 150);
  EXPECT_EQ(centre.green(), 0);
  EXPECT_EQ(centre.blue(), 0);
  // No pixel of the whole 24 by 24 picture may be exactly (255, 0, 255).
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      EXPECT_NE(image.pixelColor(x, y), QColor(255, 0, 255)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace brenvoll::qt

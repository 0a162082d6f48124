/*
 * Checks WidgetControls, through which code reads and writes the window's controls by ControlId.
 * Caption and progress changes are held back: the first one reaches the widget at once, later ones
 * arrive within a frame or on Flush, while the getters always return what was last written.
 * Further tests check that the progress bar keeps its position inside 0..max, that the end-action
 * list reads back -1 for indexes it does not hold, and that the log can be appended to, read and
 * cleared line by line.
 */
#include "qt/widget_controls.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "qt/main_window.h"

namespace brenvoll::qt {
namespace {

// A burst of changes reaches the widgets at once for the first change and
// within a frame for the last; the run always reads what it wrote.
TEST(WidgetControls, HeldBackChangesReachTheWidgetsWithinAFrame) {
  MainWindow window;
  WidgetControls controls(window);
  // 500 changes are made in a tight loop, with no events processed in between.
  for (int i = 1; i <= 500; ++i) {
    controls.SetCaption(ControlId::Label2, "Checking file, /data/f" + std::to_string(i));
    controls.SetProgressPosition(i % 100);
  }
  EXPECT_EQ(controls.Caption(ControlId::Label2), "Checking file, /data/f500");
  // So far only the first change has reached the label, while Caption already returns the last
  // value written.
  EXPECT_EQ(window.label2()->text(), "Checking file, /data/f1");
  QTRY_COMPARE_WITH_TIMEOUT(window.label2()->text(), QString("Checking file, /data/f500"), 1000);
  EXPECT_EQ(window.progressBar1()->value(), 0);  // 500 % 100
}

TEST(WidgetControls, LongTextRunsOnOneLinePastTheWindowsEdge) {
  MainWindow window;
  WidgetControls controls(window);
  const std::string path = "Copying file, /" + std::string(300, 'x');
  controls.SetCaption(ControlId::Label2, path);
  // Flush pushes the held-back caption out at once. The label grows to its one-line size hint and
  // runs past the window's right edge, while the window's size and the label's position stay the
  // same.
  controls.Flush();
  EXPECT_EQ(window.label2()->size(), window.label2()->sizeHint());
  EXPECT_GT(window.label2()->geometry().right(), window.width());
  EXPECT_EQ(window.size(), QSize(363, 303));
  EXPECT_EQ(window.label2()->pos(), QPoint(8, 35));
}

TEST(WidgetControls, ProgressAndEndActionBehaveAsTheirControls) {
  MainWindow window;
  WidgetControls controls(window);
  const struct {
    int max, position;
    int shown_max, shown_position;
  } rows[] = {{4, 1, 4, 1}, {4, 9, 4, 4}, {3, -2, 3, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.max) + "/" + std::to_string(row.position));
    controls.SetProgressMax(row.max);
    controls.SetProgressPosition(row.position);
    controls.Flush();
    EXPECT_EQ(window.progressBar1()->maximum(), row.shown_max);
    EXPECT_EQ(window.progressBar1()->value(), row.shown_position);
  }
  // SetActionItemIndex returns true for every index, but only 0 to 3 select an item. After -1, 4
  // or 7 the list reads back -1.
  for (const int index : {0, 3, -1, 4, 7}) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(controls.SetActionItemIndex(index));
    EXPECT_EQ(controls.ActionItemIndex(), index >= 0 && index <= 3 ? index : -1);
  }
}

TEST(WidgetControls, LogHoldsOneLinePerAppend) {
  MainWindow window;
  WidgetControls controls(window);
  EXPECT_EQ(controls.LogLineCount(), 0);
  controls.LogAppend("* first");
  controls.LogAppend("* second");
  EXPECT_EQ(controls.LogLineCount(), 2);
  EXPECT_EQ(controls.LogLines(), (std::vector<std::string>{"* first", "* second"}));
  controls.LogClear();
  EXPECT_EQ(controls.LogLineCount(), 0);
  EXPECT_TRUE(controls.LogLines().empty());
}

}  // namespace
}  // namespace brenvoll::qt

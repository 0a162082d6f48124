/*
 * Builds the program's single window: the constructor places every child at fixed pixel
 * coordinates, with labels made through addLabel and fonts through WindowFont, which narrows the
 * system face to the designed width. The cancel button carries CancelPicture's cross at its own
 * size. closeEvent either closes normally or, while holdClose_ is set, keeps the window open and
 * emits closeAsked so a running job decides when it goes. The initial label texts and progress
 * range set here are what WidgetControls reads as its starting state.
 */
#include "qt/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "qt/cancel_picture.h"

namespace brenvoll::qt {

namespace {

// The items of the end-action list keep a fixed height of 13 pixels.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The width still comes from the base delegate; only the height is forced to kActionItemHeight.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kActionItemHeight);
    return size;
  }
};

// "MS Sans Serif" does not exist here: the system's sans-serif face stands in.
// The fixed layout was made for a face in which "On completion of tasks:" is
// 111 pixels wide at 11 pixels; a wider face is narrowed to that width so that
// captions keep clear of the controls beside them.
QFont WindowFont(int pixel_size, bool bold) {
  // The face is measured at 11 pixels whatever size is asked for, so every size gets the same
  // stretch; for example, a face 125 pixels wide gives 100 * 111 / 125 = 88 percent, and a face no
  // wider than 111 keeps the default stretch.
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  const int designed = 111;
  const int actual = QFontMetrics(font).horizontalAdvance(QStringLiteral("On completion of tasks:"));
  if (actual > designed) font.setStretch(100 * designed / actual);
  font.setPixelSize(pixel_size);
  font.setBold(bold);
  return font;
}

}  // namespace

// CustomizeWindowHint with these explicit hints gives a title bar, system menu, minimise and close
// buttons, but no maximise button.
MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kWindowCaption));
  setFont(WindowFont(11, false));
  // Position and size are fixed in pixels, because every child below is placed at absolute
  // coordinates inside this 363 by 303 area.
  move(361, 199);
  resize(363, 303);

  label1_ = addLabel("Label1", 8, 8, QStringLiteral("Initiating..."));
  // Label1 was sized with the window font inside addLabel, so after switching to the bold 16-pixel
  // font it must be sized again to fit its text.
  label1_->setFont(WindowFont(16, true));
  label1_->adjustSize();
  label2_ = addLabel("Label2", 8, 35, QStringLiteral("Initiating..."));
  addLabel("Label2ddd", 8, 55, QStringLiteral("Files Checked:"));
  // The counters start as "0"; WidgetControls takes these texts as its initial captions.
  lblChecked_ = addLabel("lblChecked", 84, 55, QStringLiteral("0"));
  addLabel("Label5", 184, 55, QStringLiteral("Files Copied:"));
  lblCopied_ = addLabel("lblCopied", 254, 55, QStringLiteral("0"));
  addLabel("Label7", 8, 74, QStringLiteral("Files Skipped:"));
  lblSkipped_ = addLabel("lblSkipped", 84, 74, QStringLiteral("0"));
  addLabel("Label9", 184, 74, QStringLiteral("Copy Failures:"));
  lblFailures_ = addLabel("lblFailures", 254, 74, QStringLiteral("0"));

  progressBar1_ = new QProgressBar(this);
  progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar1_->setGeometry(8, 100, 317, 25);
  progressBar1_->setOrientation(Qt::Horizontal);
  progressBar1_->setTextVisible(false);
  // WidgetControls reads this maximum and value as its starting progress state.
  progressBar1_->setRange(0, 100);
  progressBar1_->setValue(0);
  progressBar1_->setFocusPolicy(Qt::NoFocus);

  speedButton1_ = new QToolButton(this);
  speedButton1_->setObjectName(QStringLiteral("SpeedButton1"));
  speedButton1_->setGeometry(328, 100, 26, 26);
  speedButton1_->setAutoRaise(true);
  speedButton1_->setIcon(QIcon(CancelPicture()));
  // The icon size equals the picture's size, so the cross is drawn without scaling.
  speedButton1_->setIconSize(QSize(kCancelPictureSize, kCancelPictureSize));
  speedButton1_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  speedButton1_->setFocusPolicy(Qt::NoFocus);

  groupBox1_ = new QGroupBox(QStringLiteral(" Error Log "), this);
  groupBox1_->setObjectName(QStringLiteral("GroupBox1"));
  groupBox1_->setGeometry(8, 136, 345, 129);
  groupBox1_->setFocusPolicy(Qt::NoFocus);

  richEdit1_ = new QPlainTextEdit(groupBox1_);
  richEdit1_->setObjectName(QStringLiteral("RichEdit1"));
  richEdit1_->setGeometry(8, 16, 329, 105);
  richEdit1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  richEdit1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  richEdit1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The log remains editable; only its focus is restricted.
  richEdit1_->setReadOnly(false);
  // Tab moves focus out of the log instead of inserting a tab character.
  richEdit1_->setTabChangesFocus(true);
  // A click still puts the cursor in the log; the Tab key never does.
  richEdit1_->setFocusPolicy(Qt::ClickFocus);

  addLabel("Label4", 8, 277, QStringLiteral("On completion of tasks:"));

  cmbActionOnFinish_ = new QComboBox(this);
  cmbActionOnFinish_->setObjectName(QStringLiteral("cmbActionOnFinish"));
  cmbActionOnFinish_->setGeometry(128, 273, 145, 21);
  cmbActionOnFinish_->setEditable(false);
  cmbActionOnFinish_->setItemDelegate(new FixedHeightDelegate(cmbActionOnFinish_));
  cmbActionOnFinish_->addItems({QStringLiteral("Do nothing"), QStringLiteral("Set Stand By mode"),
                                QStringLiteral("Hibernate computer"),
                                QStringLiteral("Shut down computer")});
  // Index -1 starts the list with no action chosen, so it shows empty until something picks an
  // item.
  cmbActionOnFinish_->setCurrentIndex(-1);
  // Only the end-action list takes focus from Tab; the other controls use NoFocus or ClickFocus.
  cmbActionOnFinish_->setFocusPolicy(Qt::StrongFocus);
  cmbActionOnFinish_->setProperty("hint", QString::fromUtf8(kActionHint));
}

QLabel* MainWindow::addLabel(const char* name, int left, int top, const QString& text) {
  auto* label = new QLabel(text, this);
  label->setObjectName(QString::fromLatin1(name));
  // Plain text means a caption containing '<' is shown as written rather than read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setMargin(0);
  label->move(left, top);
  // The label is sized to its text once here; later text changes need another adjustSize, which
  // WidgetControls::Flush performs.
  label->adjustSize();
  return label;
}

void MainWindow::bringToFront() {
  // Only the minimised bit is cleared; every other state flag of the window is kept.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (holdClose_) {
    // Ignoring the event keeps the window open, and closeAsked lets the run choose when to close;
    // CloseMainWindow clears the hold before it closes.
    event->ignore();
    emit closeAsked();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace brenvoll::qt

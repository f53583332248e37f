/*
 * Builds the main window's widget tree once per window. It fixes the window's size, icon and
 * title, and sets one style sheet for splitter handles. A zero-margin vertical column then stacks
 * a 60-pixel frame, the stacked pages in a grid with 10-pixel side margins, and an 8-pixel bottom
 * frame. A fixed tool bar goes in the top area. Every object name is set before the last call
 * wires slots named on_<object>_<signal>, so the names must stay as they are.
 */
#include "src/views/Ui_MainWindow.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QMainWindow>
#include <QMetaObject>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "src/views/GridControl/AppStyleFormatter.h"

namespace vornsys {

namespace {

// Equal minimum and maximum heights fix the frame's height. The expanding horizontal policy
// stretches it across the full width, and the plain box shape draws its border.
QFrame* MakeBorderFrame(QWidget* parent, const char* name, int height) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  frame->setMinimumHeight(height);
  frame->setMaximumHeight(height);
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Plain);
  return frame;
}

// Set on the window, this rule cascades to every horizontal splitter handle below it.
QString SplitterHandleRule() {
  return AppStyleFormatter::create(
      QStringLiteral("QSplitter::handle:horizontal"),
      {{QStringLiteral("background"),
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #eee, stop:1 #ccc)")},
       {QStringLiteral("border"), QStringLiteral("1px solid #777")},
       {QStringLiteral("width"), QStringLiteral("13px")},
       {QStringLiteral("margin-top"), QStringLiteral("2px")},
       {QStringLiteral("margin-bottom"), QStringLiteral("2px")},
       {QStringLiteral("border-radius"), QStringLiteral("4px")}});
}

}  // namespace

void Ui_MainWindow::setupUi(QMainWindow* window) {
  // A name the caller already gave the window is kept, because placement records are stored under
  // the window's object name.
  if (window->objectName().isEmpty()) window->setObjectName(QStringLiteral("vornsys__MainWindow"));
  window->resize(1366, 768);
  // Making the minimum equal to the first size means the window can never shrink below 1366 by
  // 768.
  window->setMinimumSize(1366, 768);
  window->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
  window->setWindowIcon(QIcon(QStringLiteral(":/Resources/Icons/Kestova.ico")));
  window->setWindowTitle(QCoreApplication::translate("vornsys::MainWindow", "Kestova"));
  window->setStyleSheet(SplitterHandleRule());

  centralWidget = new QWidget(window);
  centralWidget->setObjectName(QStringLiteral("centralWidget"));
  verticalLayout = new QVBoxLayout(centralWidget);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  // With no spacing and no margins, the frames sit flush against the window edges and against each
  // other.
  verticalLayout->setSpacing(0);
  verticalLayout->setContentsMargins(0, 0, 0, 0);

  toolbarFrame = MakeBorderFrame(centralWidget, "toolbarFrame", 60);
  verticalLayout->addWidget(toolbarFrame);

  gridLayout = new QGridLayout();
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(6);
  // The layout's reported top margin is kept; only the left and right margins (10) and the bottom
  // margin (0) are changed.
  int left = 0, top = 0, right = 0, bottom = 0;
  gridLayout->getContentsMargins(&left, &top, &right, &bottom);
  gridLayout->setContentsMargins(10, top, 10, 0);
  stackedWidget = new QStackedWidget(centralWidget);
  stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
  stackedWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  stackedWidget->setFrameShape(QFrame::Box);
  gridLayout->addWidget(stackedWidget, 0, 0);
  verticalLayout->addLayout(gridLayout);

  frameBottomBorder = MakeBorderFrame(centralWidget, "frameBottomBorder", 8);
  verticalLayout->addWidget(frameBottomBorder);
  // From here the window owns the central widget and everything created under it.
  window->setCentralWidget(centralWidget);

  mainToolBar = new QToolBar(window);
  mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
  mainToolBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  QFont font = mainToolBar->font();
  font.setPointSize(16);
  mainToolBar->setFont(font);
  mainToolBar->setContextMenuPolicy(Qt::NoContextMenu);
  mainToolBar->setMovable(false);
  mainToolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::RightToolBarArea);
  mainToolBar->setFloatable(false);
  mainToolBar->addSeparator();
  window->addToolBar(Qt::TopToolBarArea, mainToolBar);

  // The stack has no pages yet, so index -1 leaves no page current.
  stackedWidget->setCurrentIndex(-1);
  QMetaObject::connectSlotsByName(window);
}

}  // namespace vornsys

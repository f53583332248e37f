#include "src/views/Tabs/Speaker/Ui_SpeakerAnalysisTab.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "src/views/GridControl/MyPropertyButton.h"
#include "src/views/Render/VenueView3D.h"

namespace vornsys {

namespace {

QFrame* makeFrame(QWidget* parent, char const* name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  return frame;
}

QFrame* makeLine(QWidget* parent, char const* name, QFrame::Shape shape, int width) {
  QFrame* line = makeFrame(parent, name);
  line->setFrameShape(shape);
  line->setFrameShadow(QFrame::Plain);
  line->setLineWidth(width);
  return line;
}

// A frame whose height is fixed (a tool-bar or control row).
QFrame* makeRowFrame(QWidget* parent, char const* name) {
  QFrame* frame = makeFrame(parent, name);
  frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  frame->setMinimumHeight(38);
  return frame;
}

template <typename Layout>
Layout* makeLayout(QWidget* owner, char const* name, int spacing, int margin) {
  auto* layout = new Layout(owner);
  layout->setObjectName(QString::fromLatin1(name));
  if (spacing >= 0) layout->setSpacing(spacing);
  if (margin >= 0) layout->setContentsMargins(margin, margin, margin, margin);
  return layout;
}

view::VenueView3D* makeView(QWidget* parent, char const* name) {
  auto* view = new view::VenueView3D(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setFocusPolicy(Qt::ClickFocus);
  view->setAutoFillBackground(true);
  view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  return view;
}

MyPropertyButton* makeButton(QWidget* parent, char const* name, QString const& text) {
  auto* button = new MyPropertyButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setFocusPolicy(Qt::TabFocus);
  button->setText(text);
  return button;
}

}  // namespace

void Ui_SpeakerAnalysisTab::setupUi(QWidget* page) {
  if (page->objectName().isEmpty()) page->setObjectName(QStringLiteral("vornsys__SpeakerAnalysisTab"));
  page->resize(938, 392);
  page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  horizontalLayout_5 = makeLayout<QHBoxLayout>(page, "horizontalLayout_5", 0, 1);

  splitterHorizSpeaker = new QSplitter(Qt::Horizontal, page);
  splitterHorizSpeaker->setObjectName(QStringLiteral("splitterHorizSpeaker"));
  splitterHorizSpeaker->setHandleWidth(2);

  // --- left: the array list over the array panel ---
  splitterPropsSpeaker = new QSplitter(Qt::Vertical, splitterHorizSpeaker);
  splitterPropsSpeaker->setObjectName(QStringLiteral("splitterPropsSpeaker"));
  splitterPropsSpeaker->setHandleWidth(2);
  splitterPropsSpeaker->setMaximumWidth(510);

  speakerSelectionContainerFrame = makeFrame(splitterPropsSpeaker, "speakerSelectionContainerFrame");
  speakerSelectionContainerFrame->setMaximumWidth(510);
  verticalLayout_4 = makeLayout<QVBoxLayout>(speakerSelectionContainerFrame, "verticalLayout_4", 0, 0);

  propertiesSelectionHeaderFrame = makeFrame(speakerSelectionContainerFrame, "propertiesSelectionHeaderFrame");
  propertiesSelectionHeaderFrame->setMaximumHeight(50);
  verticalLayout_7 = makeLayout<QVBoxLayout>(propertiesSelectionHeaderFrame, "verticalLayout_7", 1, -1);
  verticalLayout_7->setContentsMargins(15, 9, 17, 5);
  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  horizontalLayout_2->setSpacing(0);
  arrayPropertiesLabel = new QLabel(propertiesSelectionHeaderFrame);
  arrayPropertiesLabel->setObjectName(QStringLiteral("arrayPropertiesLabel"));
  QFont bold = arrayPropertiesLabel->font();
  bold.setBold(true);
  bold.setWeight(75);
  arrayPropertiesLabel->setFont(bold);
  arrayPropertiesLabel->setText(QWidget::tr("ARRAY PROPERTIES"));
  horizontalLayout_2->addWidget(arrayPropertiesLabel);
  horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  horizontalLayout_2->addItem(horizontalSpacer_2);
  setMaxGainButton = makeButton(propertiesSelectionHeaderFrame, "setMaxGainButton", QWidget::tr("Set Max Gain"));
  horizontalLayout_2->addWidget(setMaxGainButton);
  verticalLayout_7->addLayout(horizontalLayout_2);
  propertiesDividerLine = makeLine(propertiesSelectionHeaderFrame, "propertiesDividerLine", QFrame::HLine, 1);
  verticalLayout_7->addWidget(propertiesDividerLine);
  verticalLayout_4->addWidget(propertiesSelectionHeaderFrame);

  speakerSelectionFrame = makeFrame(speakerSelectionContainerFrame, "speakerSelectionFrame");
  speakerSelectionFrame->setMinimumHeight(50);
  speakerSelectionFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  verticalLayout_4->addWidget(speakerSelectionFrame);

  speakerPropertiesContainerFrame = makeFrame(splitterPropsSpeaker, "speakerPropertiesContainerFrame");
  speakerPropertiesContainerFrame->setMaximumWidth(510);
  verticalLayout = makeLayout<QVBoxLayout>(speakerPropertiesContainerFrame, "verticalLayout", 0, 0);
  scrollAreaSpeakerProperties = new QScrollArea(speakerPropertiesContainerFrame);
  scrollAreaSpeakerProperties->setObjectName(QStringLiteral("scrollAreaSpeakerProperties"));
  scrollAreaSpeakerProperties->setWidgetResizable(true);
  scrollAreaSpeakerProperties->setFocusPolicy(Qt::NoFocus);
  widgetSpeakerPropertiesContainer = new QWidget();
  widgetSpeakerPropertiesContainer->setObjectName(QStringLiteral("widgetSpeakerPropertiesContainer"));
  widgetSpeakerPropertiesContainer->setGeometry(QRect(0, 0, 492, 800));
  widgetSpeakerPropertiesContainer->setMinimumHeight(800);
  widgetSpeakerPropertiesContainer->setMaximumHeight(800);
  gridLayout_2 = makeLayout<QGridLayout>(widgetSpeakerPropertiesContainer, "gridLayout_2", 0, -1);
  gridLayout_2->setContentsMargins(14, 0, 0, 0);
  stackedWidgetSpeakerProperties = new QStackedWidget(widgetSpeakerPropertiesContainer);
  stackedWidgetSpeakerProperties->setObjectName(QStringLiteral("stackedWidgetSpeakerProperties"));
  stackedWidgetSpeakerProperties->setFrameShape(QFrame::NoFrame);
  stackedWidgetSpeakerProperties->setMinimumHeight(800);
  stackedWidgetSpeakerProperties->setMaximumHeight(800);
  gridLayout_2->addWidget(stackedWidgetSpeakerProperties, 0, 0);
  scrollAreaSpeakerProperties->setWidget(widgetSpeakerPropertiesContainer);
  verticalLayout->addWidget(scrollAreaSpeakerProperties);

  sendToQLNFrame = makeFrame(speakerPropertiesContainerFrame, "sendToQLNFrame");
  sendToQLNFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  horizontalLayout_3 = makeLayout<QHBoxLayout>(sendToQLNFrame, "horizontalLayout_3", -1, -1);
  horizontalSpacer_3 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  horizontalLayout_3->addItem(horizontalSpacer_3);
  buttonSendToQLN = makeButton(sendToQLNFrame, "buttonSendToQLN", QWidget::tr("Send to QLN"));
  horizontalLayout_3->addWidget(buttonSendToQLN);
  verticalLayout->addWidget(sendToQLNFrame);

  splitterPropsSpeaker->addWidget(speakerSelectionContainerFrame);
  splitterPropsSpeaker->addWidget(speakerPropertiesContainerFrame);

  // --- middle: the two views with their tool-bar frames, and the live-map controls ---
  speakerContainerFrame = makeFrame(splitterHorizSpeaker, "speakerContainerFrame");
  verticalLayout_6 = makeLayout<QVBoxLayout>(speakerContainerFrame, "verticalLayout_6", 0, 0);
  splitterViewSpeaker = new QSplitter(Qt::Vertical, speakerContainerFrame);
  splitterViewSpeaker->setObjectName(QStringLiteral("splitterViewSpeaker"));
  splitterViewSpeaker->setHandleWidth(2);

  planContainerFrame = makeFrame(splitterViewSpeaker, "planContainerFrame");
  verticalLayout_5 = makeLayout<QVBoxLayout>(planContainerFrame, "verticalLayout_5", 0, 0);
  planToolbarContainerFrame = makeRowFrame(planContainerFrame, "planToolbarContainerFrame");
  verticalLayout_5->addWidget(planToolbarContainerFrame);
  openGLPlanSpkr = makeView(planContainerFrame, "openGLPlanSpkr");
  verticalLayout_5->addWidget(openGLPlanSpkr);

  sideContainerFrame = makeFrame(splitterViewSpeaker, "sideContainerFrame");
  verticalLayout_2 = makeLayout<QVBoxLayout>(sideContainerFrame, "verticalLayout_2", 0, 0);
  sideToolbarContainerFrame = makeRowFrame(sideContainerFrame, "sideToolbarContainerFrame");
  verticalLayout_2->addWidget(sideToolbarContainerFrame);
  openGLSideSpkr = makeView(sideContainerFrame, "openGLSideSpkr");
  verticalLayout_2->addWidget(openGLSideSpkr);

  splitterViewSpeaker->addWidget(planContainerFrame);
  splitterViewSpeaker->addWidget(sideContainerFrame);
  verticalLayout_6->addWidget(splitterViewSpeaker);

  liveSPLMapFrame = makeRowFrame(speakerContainerFrame, "liveSPLMapFrame");
  horizontalLayout_4 = makeLayout<QHBoxLayout>(liveSPLMapFrame, "horizontalLayout_4", 5, 5);
  verticalLayout_6->addWidget(liveSPLMapFrame);

  splitterHorizSpeaker->addWidget(splitterPropsSpeaker);
  splitterHorizSpeaker->addWidget(speakerContainerFrame);
  horizontalLayout_5->addWidget(splitterHorizSpeaker);

  // --- the right tool-bar frame ---
  rightToolbarContainerFrame = makeFrame(page, "rightToolbarContainerFrame");
  rightToolbarContainerFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  rightToolbarContainerFrame->setMinimumWidth(65);
  horizontalLayout_5->addWidget(rightToolbarContainerFrame);

  // --- far right: the SPL column ---
  splMapControlsFrame = makeFrame(page, "splMapControlsFrame");
  horizontalLayout = makeLayout<QHBoxLayout>(splMapControlsFrame, "horizontalLayout", 0, 0);
  splDividerLine = makeLine(splMapControlsFrame, "splDividerLine", QFrame::VLine, 2);
  horizontalLayout->addWidget(splDividerLine);
  splColorContainerFrame = makeFrame(splMapControlsFrame, "splColorContainerFrame");
  splColorContainerFrame->setMaximumWidth(25);
  verticalLayout_3 = makeLayout<QVBoxLayout>(splColorContainerFrame, "verticalLayout_3", 0, 0);
  hideSplButton = makeButton(splColorContainerFrame, "hideSplButton", QStringLiteral(">>"));
  hideSplButton->setMinimumHeight(50);
  verticalLayout_3->addWidget(hideSplButton);
  splColorFrame = makeFrame(splColorContainerFrame, "splColorFrame");
  verticalLayout_3->addWidget(splColorFrame);
  verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed);
  verticalLayout_3->addItem(verticalSpacer);
  horizontalLayout->addWidget(splColorContainerFrame);
  splMapContainerFrame = makeFrame(splMapControlsFrame, "splMapContainerFrame");
  splMapContainerFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  splMapContainerFrame->setMinimumWidth(180);
  horizontalLayout->addWidget(splMapContainerFrame);
  horizontalLayout_5->addWidget(splMapControlsFrame);

  QWidget::setTabOrder(setMaxGainButton, buttonSendToQLN);
  QWidget::setTabOrder(buttonSendToQLN, hideSplButton);
}

}  // namespace vornsys

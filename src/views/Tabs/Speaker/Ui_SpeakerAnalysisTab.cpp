/*
 * Builds the speakers/analysis page's widget tree inside a given page widget and stores each
 * widget, layout and spacer it creates in the struct's fields so the owning page can reach them
 * afterwards. The page's horizontal layout receives, in order, a horizontal splitter, the right
 * tool-bar frame and the SPL column. The splitter's left side is a vertical splitter holding the
 * array header and list above the scrolled property stack and its send row. Its middle side holds
 * the plan and side view panes, built by PageFormParts::viewPane, above the live-map row. Each
 * widget hangs under the page through Qt parenting, so deleting the page deletes the whole tree.
 */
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
#include "src/views/Tabs/PageFormParts.h"

namespace vornsys {

namespace {

using Parts = PageFormParts;

// Shared by the plan and side panes so both view panes are built with the same size policy and
// flag.
constexpr Parts::ViewLook kViewLook{QSizePolicy::Preferred, true};

// Names the button so it can be found and styled by object name, and gives it Qt::TabFocus so it
// takes focus from the Tab key but not from a click.
MyPropertyButton* makeButton(QWidget* parent, char const* name, QString const& text) {
  auto* button = new MyPropertyButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setFocusPolicy(Qt::TabFocus);
  button->setText(text);
  return button;
}

}  // namespace

void Ui_SpeakerAnalysisTab::setupUi(QWidget* page) {
  // A name the caller already set is kept; only an unnamed page gets this default.
  if (page->objectName().isEmpty()) page->setObjectName(QStringLiteral("vornsys__SpeakerAnalysisTab"));
  // Starting size only; once the page sits in a layout its parent decides the size.
  page->resize(938, 392);
  page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Top-level row of the page; the three columns are added to it only after each one is fully
  // built.
  horizontalLayout_5 = Parts::layout<QHBoxLayout>(page, "horizontalLayout_5", 0, 1);

  // Parented to the page now but added to the page layout only after both of its sides exist.
  splitterHorizSpeaker = new QSplitter(Qt::Horizontal, page);
  splitterHorizSpeaker->setObjectName(QStringLiteral("splitterHorizSpeaker"));
  splitterHorizSpeaker->setHandleWidth(2);

  // --- left: the array list over the array panel ---
  splitterPropsSpeaker = new QSplitter(Qt::Vertical, splitterHorizSpeaker);
  splitterPropsSpeaker->setObjectName(QStringLiteral("splitterPropsSpeaker"));
  splitterPropsSpeaker->setHandleWidth(2);
  // The splitter and both of its frames share the same 510 px cap, so the left column can never be
  // dragged wider than that.
  splitterPropsSpeaker->setMaximumWidth(510);

  speakerSelectionContainerFrame = Parts::frame(splitterPropsSpeaker, "speakerSelectionContainerFrame");
  speakerSelectionContainerFrame->setMaximumWidth(510);
  verticalLayout_4 = Parts::layout<QVBoxLayout>(speakerSelectionContainerFrame, "verticalLayout_4", 0, 0);

  propertiesSelectionHeaderFrame = Parts::frame(speakerSelectionContainerFrame, "propertiesSelectionHeaderFrame");
  propertiesSelectionHeaderFrame->setMaximumHeight(50);
  verticalLayout_7 = Parts::layout<QVBoxLayout>(propertiesSelectionHeaderFrame, "verticalLayout_7", 1, -1);
  verticalLayout_7->setContentsMargins(15, 9, 17, 5);
  // Made without a parent; addLayout below hands it to verticalLayout_7, which then owns it.
  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  horizontalLayout_2->setSpacing(0);
  arrayPropertiesLabel = new QLabel(propertiesSelectionHeaderFrame);
  arrayPropertiesLabel->setObjectName(QStringLiteral("arrayPropertiesLabel"));
  // Copies the label's own font, so only the boldness changes while the family and size stay as
  // they are.
  QFont bold = arrayPropertiesLabel->font();
  bold.setBold(true);
  bold.setWeight(75);
  arrayPropertiesLabel->setFont(bold);
  arrayPropertiesLabel->setText(QWidget::tr("ARRAY PROPERTIES"));
  horizontalLayout_2->addWidget(arrayPropertiesLabel);
  // The expanding spacer pushes the Set Max Gain button to the right end of the header row.
  horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  horizontalLayout_2->addItem(horizontalSpacer_2);
  setMaxGainButton = makeButton(propertiesSelectionHeaderFrame, "setMaxGainButton", QWidget::tr("Set Max Gain"));
  horizontalLayout_2->addWidget(setMaxGainButton);
  verticalLayout_7->addLayout(horizontalLayout_2);
  propertiesDividerLine = Parts::line(propertiesSelectionHeaderFrame, "propertiesDividerLine", QFrame::HLine, 1);
  verticalLayout_7->addWidget(propertiesDividerLine);
  verticalLayout_4->addWidget(propertiesSelectionHeaderFrame);

  speakerSelectionFrame = Parts::frame(speakerSelectionContainerFrame, "speakerSelectionFrame");
  speakerSelectionFrame->setMinimumHeight(50);
  speakerSelectionFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  verticalLayout_4->addWidget(speakerSelectionFrame);

  speakerPropertiesContainerFrame = Parts::frame(splitterPropsSpeaker, "speakerPropertiesContainerFrame");
  speakerPropertiesContainerFrame->setMaximumWidth(510);
  verticalLayout = Parts::layout<QVBoxLayout>(speakerPropertiesContainerFrame, "verticalLayout", 0, 0);
  scrollAreaSpeakerProperties = new QScrollArea(speakerPropertiesContainerFrame);
  scrollAreaSpeakerProperties->setObjectName(QStringLiteral("scrollAreaSpeakerProperties"));
  scrollAreaSpeakerProperties->setWidgetResizable(true);
  scrollAreaSpeakerProperties->setFocusPolicy(Qt::NoFocus);
  // Created without a parent; setWidget below reparents it into the scroll area, which then owns
  // it.
  widgetSpeakerPropertiesContainer = new QWidget();
  widgetSpeakerPropertiesContainer->setObjectName(QStringLiteral("widgetSpeakerPropertiesContainer"));
  // With widgetResizable set, the scroll area stretches the container to its viewport, but the
  // equal minimum and maximum pin the height at 800, so a shorter frame shows a vertical scroll
  // bar instead of squashing the stack.
  widgetSpeakerPropertiesContainer->setGeometry(QRect(0, 0, 492, 800));
  widgetSpeakerPropertiesContainer->setMinimumHeight(800);
  widgetSpeakerPropertiesContainer->setMaximumHeight(800);
  gridLayout_2 = Parts::layout<QGridLayout>(widgetSpeakerPropertiesContainer, "gridLayout_2", 0, -1);
  gridLayout_2->setContentsMargins(14, 0, 0, 0);
  stackedWidgetSpeakerProperties = new QStackedWidget(widgetSpeakerPropertiesContainer);
  stackedWidgetSpeakerProperties->setObjectName(QStringLiteral("stackedWidgetSpeakerProperties"));
  stackedWidgetSpeakerProperties->setFrameShape(QFrame::NoFrame);
  stackedWidgetSpeakerProperties->setMinimumHeight(800);
  stackedWidgetSpeakerProperties->setMaximumHeight(800);
  gridLayout_2->addWidget(stackedWidgetSpeakerProperties, 0, 0);
  // The container's layout and stack are filled before it is handed over; a layout added after
  // setWidget would leave the container invisible.
  scrollAreaSpeakerProperties->setWidget(widgetSpeakerPropertiesContainer);
  verticalLayout->addWidget(scrollAreaSpeakerProperties);

  sendToQLNFrame = Parts::frame(speakerPropertiesContainerFrame, "sendToQLNFrame");
  // Fixed vertically, so the send row keeps its height and any extra height goes to the scroll
  // area above it.
  sendToQLNFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  horizontalLayout_3 = Parts::layout<QHBoxLayout>(sendToQLNFrame, "horizontalLayout_3", -1, -1);
  horizontalSpacer_3 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  horizontalLayout_3->addItem(horizontalSpacer_3);
  // Built with makeButton, so this button also takes only Tab focus and joins the tab chain set at
  // the end.
  buttonSendToQLN = makeButton(sendToQLNFrame, "buttonSendToQLN", QWidget::tr("Send to QLN"));
  horizontalLayout_3->addWidget(buttonSendToQLN);
  verticalLayout->addWidget(sendToQLNFrame);

  // Insertion order is the top-to-bottom order: the array list sits above the array panel.
  splitterPropsSpeaker->addWidget(speakerSelectionContainerFrame);
  splitterPropsSpeaker->addWidget(speakerPropertiesContainerFrame);

  // --- middle: the two views with their tool-bar frames, and the live-map controls ---
  speakerContainerFrame = Parts::frame(splitterHorizSpeaker, "speakerContainerFrame");
  verticalLayout_6 = Parts::layout<QVBoxLayout>(speakerContainerFrame, "verticalLayout_6", 0, 0);
  splitterViewSpeaker = new QSplitter(Qt::Vertical, speakerContainerFrame);
  splitterViewSpeaker->setObjectName(QStringLiteral("splitterViewSpeaker"));
  splitterViewSpeaker->setHandleWidth(2);

  // viewPane is given the four names together with the four fields it must fill; the two frame
  // fields are read again right after, when they are added to the splitter.
  Parts::viewPane(splitterViewSpeaker,
                  {"planContainerFrame", "verticalLayout_5", "planToolbarContainerFrame", "openGLPlanSpkr"},
                  kViewLook, {planContainerFrame, verticalLayout_5, planToolbarContainerFrame, openGLPlanSpkr});
  Parts::viewPane(splitterViewSpeaker,
                  {"sideContainerFrame", "verticalLayout_2", "sideToolbarContainerFrame", "openGLSideSpkr"},
                  kViewLook, {sideContainerFrame, verticalLayout_2, sideToolbarContainerFrame, openGLSideSpkr});

  // The plan pane sits above the side pane.
  splitterViewSpeaker->addWidget(planContainerFrame);
  splitterViewSpeaker->addWidget(sideContainerFrame);
  verticalLayout_6->addWidget(splitterViewSpeaker);

  // The row beneath the two views; its layout is left empty here.
  liveSPLMapFrame = Parts::rowFrame(speakerContainerFrame, "liveSPLMapFrame");
  horizontalLayout_4 = Parts::layout<QHBoxLayout>(liveSPLMapFrame, "horizontalLayout_4", 5, 5);
  verticalLayout_6->addWidget(liveSPLMapFrame);

  // The left column comes first, so the views sit to its right.
  splitterHorizSpeaker->addWidget(splitterPropsSpeaker);
  splitterHorizSpeaker->addWidget(speakerContainerFrame);
  horizontalLayout_5->addWidget(splitterHorizSpeaker);

  // --- the right tool-bar frame ---
  rightToolbarContainerFrame = Parts::frame(page, "rightToolbarContainerFrame");
  // Fixed horizontally with a 65 px minimum, so this column keeps its width while the splitter
  // takes any width the window gains.
  rightToolbarContainerFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  rightToolbarContainerFrame->setMinimumWidth(65);
  horizontalLayout_5->addWidget(rightToolbarContainerFrame);

  // --- far right: the SPL column ---
  splMapControlsFrame = Parts::frame(page, "splMapControlsFrame");
  // As wide as the colour bar and the SPL panel want and no wider: the width a window
  // gains goes to the splitter, whose views take it.
  splMapControlsFrame->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  // The column reads left to right: divider line, colour strip, then the SPL map container.
  horizontalLayout = Parts::layout<QHBoxLayout>(splMapControlsFrame, "horizontalLayout", 0, 0);
  splDividerLine = Parts::line(splMapControlsFrame, "splDividerLine", QFrame::VLine, 2);
  horizontalLayout->addWidget(splDividerLine);
  splColorContainerFrame = Parts::frame(splMapControlsFrame, "splColorContainerFrame");
  // Caps the colour strip, hide button included, at 25 px.
  splColorContainerFrame->setMaximumWidth(25);
  verticalLayout_3 = Parts::layout<QVBoxLayout>(splColorContainerFrame, "verticalLayout_3", 0, 0);
  // The arrow symbol is used as it is, with no translation.
  hideSplButton = makeButton(splColorContainerFrame, "hideSplButton", QStringLiteral(">>"));
  hideSplButton->setMinimumHeight(50);
  verticalLayout_3->addWidget(hideSplButton);
  splColorFrame = Parts::frame(splColorContainerFrame, "splColorFrame");
  verticalLayout_3->addWidget(splColorFrame);
  // A fixed 40 px gap below the colour frame; the frame above takes the rest of the height.
  verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed);
  verticalLayout_3->addItem(verticalSpacer);
  horizontalLayout->addWidget(splColorContainerFrame);
  splMapContainerFrame = Parts::frame(splMapControlsFrame, "splMapContainerFrame");
  // Does not grow with the window and is at least 180 px wide.
  splMapContainerFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  splMapContainerFrame->setMinimumWidth(180);
  horizontalLayout->addWidget(splMapContainerFrame);
  horizontalLayout_5->addWidget(splMapControlsFrame);

  // Chains the three buttons that accept Tab focus: Set Max Gain, then Send to QLN, then the SPL
  // hide button.
  QWidget::setTabOrder(setMaxGainButton, buttonSendToQLN);
  QWidget::setTabOrder(buttonSendToQLN, hideSplButton);
}

}  // namespace vornsys

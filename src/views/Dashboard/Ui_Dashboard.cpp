/*
 * Builds the start page's widget tree into the Ui_Dashboard members and names each object. An
 * outer horizontal layout centres a vertical column between two expanding spacers. The column
 * holds a gap and a properties frame, with the Create New Project title over the
 * project-preferences and application-settings frames. Below another gap comes the Open Existing
 * Project section: its title, then a row with a fixed 800 by 160 frame of five OpenFileButton
 * tiles, a stretch and a right-aligned column holding the Continue button. A last gap closes the
 * column. The two settings frames get no children here, and all visible texts are set at the end.
 */
#include "src/views/Dashboard/Ui_Dashboard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "src/views/Dashboard/OpenFileButton.h"
#include "src/views/GridControl/MyPropertyButton.h"

namespace vornsys {
namespace {

// Expands horizontally to take spare width; it is used on both sides of the column to centre it,
// and to push the Continue column right.
QSpacerItem* HorizontalStretch(int width, int height) {
  return new QSpacerItem(width, height, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// Fixed height, so each vertical gap between sections stays exactly the given height.
QSpacerItem* FixedGap(int width, int height) {
  return new QSpacerItem(width, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

// Each frame gets a parent and an object name, which is what style-sheet ID selectors match.
QFrame* Frame(QWidget* parent, const char* name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  return frame;
}

// Creates a tile, names it, puts it in the tab order with a raised box frame and appends it to the
// row.
OpenFileButton* Tile(QWidget* parent, const char* name, QHBoxLayout* row) {
  auto* tile = new OpenFileButton(parent);
  tile->setObjectName(QString::fromLatin1(name));
  tile->setFocusPolicy(Qt::TabFocus);
  tile->setFrameShape(QFrame::Box);
  tile->setFrameShadow(QFrame::Raised);
  row->addWidget(tile);
  return tile;
}

}  // namespace

void Ui_Dashboard::setupUi(QWidget* page) {
  // A name the caller has already set is kept.
  if (page->objectName().isEmpty()) {
    page->setObjectName(QStringLiteral("vornsys__Dashboard"));
  }
  // Initial size only; the expanding policy and zero minimum let the page follow its parent.
  page->resize(1252, 1231);
  page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  page->setMinimumSize(0, 0);

  horizontalLayout_3 = new QHBoxLayout(page);
  horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
  horizontalLayout_3->addItem(HorizontalStretch(0, 20));
  verticalLayout_4 = new QVBoxLayout();
  verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
  verticalLayout_4->addItem(FixedGap(20, 20));

  framePropertiesFrame = Frame(page, "framePropertiesFrame");
  verticalLayout_3 = new QVBoxLayout(framePropertiesFrame);
  verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
  createProjlabel = new QLabel(framePropertiesFrame);
  createProjlabel->setObjectName(QStringLiteral("createProjlabel"));
  createProjlabel->setMaximumHeight(30);
  createProjlabel->setFont(QFont(QStringLiteral("Gotham Bold"), 18));
  createProjlabel->setMargin(0);
  verticalLayout_3->addWidget(createProjlabel);
  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  int left = 0, top = 0, right = 0, bottom = 0;
  // Reads the default margins and replaces only the top one, so the two settings frames sit 16
  // pixels below the title.
  horizontalLayout_2->getContentsMargins(&left, &top, &right, &bottom);
  horizontalLayout_2->setContentsMargins(left, 16, right, bottom);
  projPrefFrame = Frame(framePropertiesFrame, "projPrefFrame");
  projPrefFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  projPrefFrame->setFocusPolicy(Qt::NoFocus);
  projPrefFrame->setFrameShape(QFrame::Box);
  projPrefFrame->setFrameShadow(QFrame::Sunken);
  horizontalLayout_2->addWidget(projPrefFrame);
  appSettingsFrame = Frame(framePropertiesFrame, "appSettingsFrame");
  // Project preferences take the spare width; the application settings frame keeps its hinted
  // width, and both grow in height.
  appSettingsFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  appSettingsFrame->setFocusPolicy(Qt::NoFocus);
  appSettingsFrame->setFrameShape(QFrame::Box);
  appSettingsFrame->setFrameShadow(QFrame::Sunken);
  horizontalLayout_2->addWidget(appSettingsFrame);
  verticalLayout_3->addLayout(horizontalLayout_2);
  verticalLayout_4->addWidget(framePropertiesFrame);
  verticalLayout_4->addItem(FixedGap(20, 10));

  frameOpenPrjectContainer1 = Frame(page, "frameOpenPrjectContainer1");
  verticalLayout_2 = new QVBoxLayout(frameOpenPrjectContainer1);
  verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
  openProjLabel = new QLabel(frameOpenPrjectContainer1);
  openProjLabel->setObjectName(QStringLiteral("openProjLabel"));
  openProjLabel->setMaximumHeight(30);
  openProjLabel->setFont(QFont(QStringLiteral("Gotham Bold"), 20));
  verticalLayout_2->addWidget(openProjLabel);

  frameOpenProjectContainer2 = Frame(frameOpenPrjectContainer1, "frameOpenProjectContainer2");
  frameOpenProjectContainer2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The tile row never grows past 180 pixels high.
  frameOpenProjectContainer2->setMaximumHeight(180);
  frameOpenProjectContainer2->setFont(QFont(QStringLiteral("Gotham Bold")));
  horizontalLayout = new QHBoxLayout(frameOpenProjectContainer2);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->getContentsMargins(&left, &top, &right, &bottom);
  // Only the left margin is removed; the others keep the values the layout reports.
  horizontalLayout->setContentsMargins(0, top, right, bottom);

  existingProjFrame = Frame(frameOpenProjectContainer2, "existingProjFrame");
  // Holds the five tiles with 10-pixel spacing and margins.
  existingProjFrame->setFixedSize(800, 160);
  existingProjFrame->setFocusPolicy(Qt::NoFocus);
  existingProjFrame->setFrameShape(QFrame::Box);
  existingProjFrame->setFrameShadow(QFrame::Sunken);
  horizontalLayout_4 = new QHBoxLayout(existingProjFrame);
  horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
  horizontalLayout_4->setSpacing(10);
  horizontalLayout_4->setContentsMargins(10, 10, 10, 10);
  // One open tile followed by four recent-file tiles, left to right, which is also their tab order
  // since they are created in this order.
  openDocButton = Tile(existingProjFrame, "openDocButton", horizontalLayout_4);
  recDoc1Button = Tile(existingProjFrame, "recDoc1Button", horizontalLayout_4);
  recDoc2Button = Tile(existingProjFrame, "recDoc2Button", horizontalLayout_4);
  recDoc3Button = Tile(existingProjFrame, "recDoc3Button", horizontalLayout_4);
  recDoc4Button = Tile(existingProjFrame, "recDoc4Button", horizontalLayout_4);
  horizontalLayout->addWidget(existingProjFrame);
  horizontalLayout->addItem(HorizontalStretch(200, 20));

  verticalFrame = Frame(frameOpenProjectContainer2, "verticalFrame");
  verticalLayout = new QVBoxLayout(verticalFrame);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->getContentsMargins(&left, &top, &right, &bottom);
  // The right margin is removed so the Continue button reaches the right edge of its frame.
  verticalLayout->setContentsMargins(left, top, 0, bottom);
  continueButton = new MyPropertyButton(verticalFrame);
  continueButton->setObjectName(QStringLiteral("continueButton"));
  continueButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  continueButton->setMinimumSize(40, 0);
  continueButton->setCursor(Qt::PointingHandCursor);
  continueButton->setStyleSheet(QString());
  continueButton->setFlat(false);
  verticalLayout->addWidget(continueButton);
  // The expanding spacer under the button keeps it at the top of its column.
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  // The column is right-aligned after the stretch added above.
  horizontalLayout->addWidget(verticalFrame, 0, Qt::AlignRight);
  verticalLayout_2->addWidget(frameOpenProjectContainer2);
  verticalLayout_4->addWidget(frameOpenPrjectContainer1);
  verticalLayout_4->addItem(FixedGap(20, 35));

  horizontalLayout_3->addLayout(verticalLayout_4);
  horizontalLayout_3->addItem(HorizontalStretch(0, 20));

  // Texts are translated under the QWidget context.
  createProjlabel->setText(QWidget::tr("Create New Project"));
  openProjLabel->setText(QWidget::tr("Open Existing Project"));
  continueButton->setText(QWidget::tr("Continue"));
  // Not a default button, so it is never pressed by Enter as a dialog's default button.
  continueButton->setDefault(false);
}

}  // namespace vornsys

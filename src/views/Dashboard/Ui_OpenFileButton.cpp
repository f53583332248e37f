/*
 * Builds one fixed-size open-file tile inside the caller's frame. Three expanding gaps stack a
 * left-aligned icon button, a sunken divider and two fixed-height labels within the 150 by 140
 * box, and every widget made here is a child of the tile.
 */
#include "src/views/Dashboard/Ui_OpenFileButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "src/views/GridControl/MyPropertyButton.h"

namespace vornsys {
namespace {
QSpacerItem* VerticalGap() { return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding); }
}  // namespace

void Ui_OpenFileButton::setupUi(QFrame* tile) {
  // A name the caller already gave the tile is kept; only an unnamed tile gets the default one.
  if (tile->objectName().isEmpty()) {
    tile->setObjectName(QStringLiteral("vornsys__OpenFileButton"));
  }
  // Size, minimum and maximum are all 150 by 140, so no layout can stretch or squeeze a tile.
  tile->resize(150, 140);
  tile->setMinimumSize(150, 140);
  tile->setMaximumSize(150, 140);
  tile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Tab focus stops on the tile itself, while the inner button takes none, so each tile is one
  // stop.
  tile->setFocusPolicy(Qt::TabFocus);
  tile->setFrameShape(QFrame::Box);
  tile->setWindowTitle(QFrame::tr("Frame"));

  verticalLayout = new QVBoxLayout(tile);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(0);
  // The style's default margins are read so the sides keep them while top and bottom drop to zero.
  int left = 0, top = 0, right = 0, bottom = 0;
  verticalLayout->getContentsMargins(&left, &top, &right, &bottom);
  verticalLayout->setContentsMargins(left, 0, right, 0);

  // Gaps above the button row, under it and at the bottom share the spare height between them.
  verticalLayout->addItem(VerticalGap());
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  proxyButton = new MyPropertyButton(tile);
  proxyButton->setObjectName(QStringLiteral("proxyButton"));
  proxyButton->setFocusPolicy(Qt::NoFocus);
  proxyButton->setText(QFrame::tr("PushButton"));
  horizontalLayout->addWidget(proxyButton);
  // The stretch after the button pins it to the left edge of the row.
  horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  verticalLayout->addLayout(horizontalLayout);
  verticalLayout->addItem(VerticalGap());

  line = new QFrame(tile);
  line->setObjectName(QStringLiteral("line"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  verticalLayout->addWidget(line);

  recentFileLabel = new QLabel(tile);
  recentFileLabel->setObjectName(QStringLiteral("recentFileLabel"));
  recentFileLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Each label is fixed at 22 pixels high, so the two together take 44 of the 140.
  recentFileLabel->setMinimumHeight(22);
  recentFileLabel->setMaximumHeight(22);
  recentFileLabel->setText(QFrame::tr("OPEN"));
  verticalLayout->addWidget(recentFileLabel);

  timeLabel = new QLabel(tile);
  timeLabel->setObjectName(QStringLiteral("timeLabel"));
  timeLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  timeLabel->setMinimumHeight(22);
  timeLabel->setMaximumHeight(22);
  timeLabel->setText(QFrame::tr("saved"));
  verticalLayout->addWidget(timeLabel);
  verticalLayout->addItem(VerticalGap());
}

}  // namespace vornsys

/*
 * Shows one quad surface as a grid of bound fields: bindProperties creates the length and angle
 * line edits and the ear-height switch, each registered under its PropertyFieldId string, and
 * setupUi then looks them up by that string to place them in fixed rows. Both the shape fields
 * (P0, widths, depth, height, rotation) and the corner fields P1 to P4 are kept. Each rotation
 * change, from a user edit or a model update, passes through enablePoints, which leaves the cached
 * corner properties editable only at right angles and only while the panel flag allows.
 * bindProperties must run before setupUi, since setupUi finds every widget by key.
 */
#include "src/views/Tabs/Venue/SurfacePropertiesControl.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QSpacerItem>
#include <QWidget>
#include <cmath>
#include <exception>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/LineEditUnitType.h"
#include "src/views/GridControl/PropertyFieldId.h"

namespace vornsys {
namespace {

// Turns a field id into the name its property is bound and looked up under.
QString Key(PropertyFieldId::FieldId id) { return PropertyFieldId::ItemString(id); }

constexpr int kMaxLength = 50;
constexpr int kPrecision = 2;
constexpr int kLabelWidth = 80;
constexpr int kGapWidth = 10;
// Span rows cover all seven grid columns; a point row fills columns 0 to 5 with a label, then
// alternates fields and gap labels.
constexpr int kColumns = 7;
constexpr int kFieldWidth = 95;
constexpr int kFieldHeight = 20;
// Just inside +-2 pi, so a full turn typed as 360 degrees is clamped below it.
constexpr double kRotationLimit = 6.28319;
// Tolerance in radians on the remainder of rotation modulo pi/2.
constexpr double kRightAngleTolerance = 1e-5;
constexpr double kHalfPi = 1.57079632679489661923;

struct LengthRange {
  double min;
  double max;
};

// Limits handed to each length edit; widths and back depth cannot go negative, and any id not
// listed, such as a point coordinate, gets -1000 to 1000.
LengthRange RangeFor(PropertyFieldId::FieldId id) {
  switch (id) {
    case PropertyFieldId::Quad_FrontWidth:
    case PropertyFieldId::Quad_BackWidth:
    case PropertyFieldId::Quad_BackDepth:
      return {0.0, 300.0};
    case PropertyFieldId::Quad_BackHeight:
      return {-100.0, 100.0};
    case PropertyFieldId::Quad_ListenerHeight:
      return {0.0, 10.0};
    default:
      return {-1000.0, 1000.0};
  }
}

// fmod keeps the sign of rotation, so fabs is taken; both ends of the remainder are tested because
// rounding can leave a right angle just under pi/2. Example: -pi/2 gives about 0 and is true,
// while 0.5 gives 0.5, more than 1e-5 from both 0 and pi/2, and is false.
bool IsRightAngleMultiple(double rotation) {
  const double x = std::fabs(std::fmod(rotation, kHalfPi));
  return x < kRightAngleTolerance || kHalfPi - x < kRightAngleTolerance;
}

}  // namespace

// setupUi looks up the widgets that bindProperties creates, so the order of these two calls cannot
// be swapped.
SurfacePropertiesControl::SurfacePropertiesControl() : BoundPropertiesGrid("SurfacePropertiesControl") {
  try {
    bindProperties();
    setupUi();
  } catch (const std::exception& e) {
    DuskwrenLogger::instance()->logStdEx(e, __FILE__, "SurfacePropertiesControl", __LINE__);
    // The message text is in the log only; the caller gets a bare std::exception.
    throw std::exception();
  }
}

SurfacePropertiesControl::~SurfacePropertiesControl() = default;

void SurfacePropertiesControl::bindProperties() {
  const auto bindLength = [this](PropertyFieldId::FieldId id) {
    const LengthRange range = RangeFor(id);
    BindableProperty* edit =
        BindableProperty::createLineEdit(Key(id), LineEditLength, kMaxLength, range.min, range.max, kPrecision);
    CheckAlloc(edit);
    bindProperty(edit);
  };
  // Treats every id from Quad_P0X to Quad_ListenerHeight as a length field, so that run of the
  // enum must stay consecutive and hold only lengths.
  for (int id = PropertyFieldId::Quad_P0X; id <= PropertyFieldId::Quad_ListenerHeight; ++id) {
    bindLength(static_cast<PropertyFieldId::FieldId>(id));
  }
  bindProperty(BindableProperty::createToggleSwitch(Key(PropertyFieldId::Quad_ListenerHeightEnabled), "OFF", "ON"));
  BindableProperty* rotation = BindableProperty::createLineEdit(
      Key(PropertyFieldId::Quad_Rotation), LineEditAngle, kMaxLength, -kRotationLimit, kRotationLimit, kPrecision);
  CheckAlloc(rotation);
  bindProperty(rotation);
  for (int id = PropertyFieldId::Quad_P1X; id <= PropertyFieldId::Quad_P4Z; ++id) {
    bindLength(static_cast<PropertyFieldId::FieldId>(id));
  }

  // Cleared first so that a second call cannot append the corners twice.
  corners_.clear();
  // Caches the P1X to P4Z properties so enablePoints can switch them without looking each one up
  // by key.
  for (int id = PropertyFieldId::Quad_P1X; id <= PropertyFieldId::Quad_P4Z; ++id) {
    BindableProperty* corner = findProperty(Key(static_cast<PropertyFieldId::FieldId>(id)));
    CheckAlloc(corner);
    corners_.push_back(corner);
  }
}

// An unknown name gives a null property, which goes to CheckAlloc before it is dereferenced.
QWidget* SurfacePropertiesControl::widgetOf(const QString& name) const {
  BindableProperty* property = findProperty(name);
  CheckAlloc(property);
  return property->getWidget();
}

void SurfacePropertiesControl::addSpanRow(int row, QWidget* widget) { addWidget(widget, row, 0, 1, kColumns); }

void SurfacePropertiesControl::addPointRow(int row, const QString& label, const QString& x, const QString& y,
                                           const QString& z) {
  // The P0 row gets empty gap labels; every other point row gets a single space.
  const QString gap = row == 2 ? QString() : QStringLiteral(" ");
  addWidget(createLabel(label, kLabelWidth), row, 0);
  addWidget(widgetOf(x), row, 1);
  addWidget(createLabel(gap, kGapWidth), row, 2);
  addWidget(widgetOf(y), row, 3);
  addWidget(createLabel(gap, kGapWidth), row, 4);
  addWidget(widgetOf(z), row, 5);
}

// Rows are fixed: 0 blank, 1 headings, 2 P0, 3-5 separator, 6 headings, 7 blank, 8 front width, 9
// back, 10-12 separator, 13 rotation, 14-16 separator, 17 headings, 18-21 corners, 22-24
// separator, 25 ear height, 26 spacer. Inserting a row means shifting every number after it.
void SurfacePropertiesControl::setupUi() {
  const auto empty = [this] { return createLabel(QString(), kLabelWidth); };
  const auto line = [this] { return createLine(QFrame::HLine); };
  const auto headings = [this](int row, const char* a, const char* b, const char* c) {
    addWidget(createLabel(a, -1), row, 1, 1, 1, Qt::AlignHCenter);
    addWidget(createLabel(b, -1), row, 3, 1, 1, Qt::AlignHCenter);
    addWidget(createLabel(c, -1), row, 5, 1, 1, Qt::AlignHCenter);
  };
  // Takes three rows, a blank, a line, then another blank, which is why each call is followed by a
  // row three higher.
  const auto separator = [&](int row) {
    addSpanRow(row, empty());
    addSpanRow(row + 1, line());
    addSpanRow(row + 2, empty());
  };

  addSpanRow(0, empty());
  headings(1, "X", "Y", "Z");
  addPointRow(2, "P0:", Key(PropertyFieldId::Quad_P0X), Key(PropertyFieldId::Quad_P0Y),
              Key(PropertyFieldId::Quad_P0Z));
  separator(3);
  headings(6, "Width", "Depth", "Height");
  addSpanRow(7, empty());
  addWidget(createLabel("Front:", -1), 8, 0);
  addWidget(widgetOf(Key(PropertyFieldId::Quad_FrontWidth)), 8, 1);
  addPointRow(9, "Back:", Key(PropertyFieldId::Quad_BackWidth), Key(PropertyFieldId::Quad_BackDepth),
              Key(PropertyFieldId::Quad_BackHeight));
  separator(10);
  addWidget(createLabel("Rotation:", kLabelWidth), 13, 0);
  addWidget(widgetOf(Key(PropertyFieldId::Quad_Rotation)), 13, 1);
  separator(14);
  headings(17, "X", "Y", "Z");
  for (int corner = 0; corner < 4; ++corner) {
    const auto key = [corner](int axis) {
      // With each corner held as a consecutive X, Y, Z triple, corner 2 and axis 1 give Quad_P1X +
      // 7, the Y of P3.
      return Key(static_cast<PropertyFieldId::FieldId>(PropertyFieldId::Quad_P1X + 3 * corner + axis));
    };
    addPointRow(18 + corner, QString("P%1:").arg(corner + 1), key(0), key(1), key(2));
  }
  separator(22);
  const QString earSwitch = Key(PropertyFieldId::Quad_ListenerHeightEnabled);
  addWidget(createLabel("Ear Height:", kLabelWidth), 25, 0);
  addWidget(widgetOf(Key(PropertyFieldId::Quad_ListenerHeight)), 25, 1);
  addWidget(widgetOf(earSwitch), 25, 3);
  // The expanding spacer under the last row keeps every row packed at the top.
  addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding), 26, 0);

  // The range also includes the ear-height switch, which is skipped by name so it keeps its own
  // size.
  for (int id = PropertyFieldId::Quad_P0X; id <= PropertyFieldId::Quad_P4Z; ++id) {
    const QString name = Key(static_cast<PropertyFieldId::FieldId>(id));
    if (name != earSwitch) widgetOf(name)->setFixedSize(kFieldWidth, kFieldHeight);
  }
  // The ear-height switch starts in the on position.
  findProperty(earSwitch)->setBoundValue(true, false);
  widgetOf(earSwitch)->setToolTip(
      QCoreApplication::translate("SurfacePropertiesControl", "Show/hide ear height line"));
}

void SurfacePropertiesControl::onBoundPropertyChanged(BoundPropertyEvent event, const QString& name,
                                                      const QVariant& value) {
  // The base class handles the event first; only after that are the corners updated.
  BoundPropertiesGrid::onBoundPropertyChanged(event, name, value);
  // Only changes to the rotation value matter here; any other event or field leaves the corners as
  // they are.
  if (event == PropertyValueChanged && name == Key(PropertyFieldId::Quad_Rotation)) enablePoints(value.toDouble());
}

void SurfacePropertiesControl::updateBoundPropertyValue(const QString& name, const QVariant& value) {
  // Model updates go through the same rule, so the corners follow a rotation set elsewhere too.
  BoundPropertiesGrid::updateBoundPropertyValue(name, value);
  if (name == Key(PropertyFieldId::Quad_Rotation)) enablePoints(value.toDouble());
}

// The entity list disables the whole panel for a locked surface and enables it again on
// unlocking; in both cases the corners still obey the rotation last shown.
void SurfacePropertiesControl::setPropertiesEnabled(bool enabled, bool clearWhenDisabled) {
  // Stored before the base call because enablePoints reads it. Disabling needs no more work, since
  // the base has disabled every field; enabling lets enablePoints take editing back from the
  // corners at an oblique angle.
  panelEnabled_ = enabled;
  BoundPropertiesGrid::setPropertiesEnabled(enabled, clearWhenDisabled);
  if (enabled) enablePoints(rotation_);
}

// Corners typed at an oblique rotation would not describe the rotated shape, so they are
// editable only at right angles; the rule can only take away what the panel allows.
void SurfacePropertiesControl::enablePoints(double rotation) {
  // Remembered so that re-enabling the panel can apply the same rule again without a new rotation
  // value.
  rotation_ = rotation;
  const bool enabled = panelEnabled_ && IsRightAngleMultiple(rotation);
  for (BindableProperty* corner : corners_) corner->setBoundPropertyEnabled(enabled, false);
}

bool SurfacePropertiesControl::areP1ThroughP4Enabled() const {
  // enablePoints switches every corner together, so the P1X widget stands for all of them.
  return widgetOf(Key(PropertyFieldId::Quad_P1X))->isEnabled();
}

}  // namespace vornsys

#include "src/views/Tabs/BaseComponents/SplLiveMapControls.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <exception>

#include "acoustics/engine/IVornAcoustics.h"
#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/data/EngineHost.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/MyPropertyButton.h"
#include "src/views/GridControl/PropertyFieldId.h"

namespace vornsys {

namespace {

QString Key(PropertyFieldId::FieldId id) { return PropertyFieldId::ItemString(id); }

QString Tr(const char* text) { return QCoreApplication::translate("SplLiveMapControls", text); }

constexpr int kPollMilliseconds = 1000;
constexpr int kStatusSteps = 4;
constexpr int kSpacerColumn = 7;

}  // namespace

SplLiveMapControls::SplLiveMapControls() : BoundPropertiesGrid("SplLiveMapControls") {
  try {
    recalculateButton_ =
        BindableProperty::createButton(Key(PropertyFieldId::Spl_RecalculateButton), Tr("Recalculate"), false);
    autoCalculateLabel_ = createLabel(Tr("Auto-calculate:"), -1);
    statusLabel_ = createLabel("", -1);
    CheckAlloc(statusLabel_);
    statusLabel_->setObjectName("CalcEngineStatusLabel");
    bindProperties();
    setupUi();
    pollTimer_.setInterval(kPollMilliseconds);
    QObject::connect(&pollTimer_, &QTimer::timeout, &pollTimer_, [this] { pollCalcEngineStatus(); });
    pollTimer_.start();
  } catch (const std::exception& e) {
    DuskwrenLogger::instance()->logStdEx(e, __FILE__, "SplLiveMapControls", 54);
    throw std::exception();
  }
}

SplLiveMapControls::~SplLiveMapControls() {
  pollTimer_.stop();
  delete recalculateButton_;
}

void SplLiveMapControls::bindProperties() {
  for (const auto id : {PropertyFieldId::Spl_ShowSplMap, PropertyFieldId::Spl_AutoCalculate}) {
    bindProperty(BindableProperty::createToggleSwitch(Key(id), "OFF", "ON"));
  }
  findProperty(Key(PropertyFieldId::Spl_ShowSplMap))->setBoundValue(true, false);
  findProperty(Key(PropertyFieldId::Spl_AutoCalculate))->setBoundValue(false, false);
}

void SplLiveMapControls::setupUi() {
  BindableProperty* show = findProperty(Key(PropertyFieldId::Spl_ShowSplMap));
  BindableProperty* autoCalculate = findProperty(Key(PropertyFieldId::Spl_AutoCalculate));
  CheckAlloc(show);
  CheckAlloc(autoCalculate);
  CheckAlloc(recalculateButton_);
  CheckAlloc(autoCalculateLabel_);
  CheckAlloc(statusLabel_);

  addWidget(createLabel("Show SPL Map:", -1), 0, 0);
  addWidget(show->getWidget(), 0, 1);
  addWidget(fixedGap(10), 0, 2);
  addWidget(autoCalculateLabel_, 0, 3);
  addWidget(autoCalculate->getWidget(), 0, 4);
  addWidget(fixedGap(6), 0, 5);
  addWidget(statusLabel_, 0, 6);
  addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, kSpacerColumn);
  addWidget(recalculateButton_, 0, kSpacerColumn + 1);

  show->getWidget()->setToolTip(Tr("Show/hide the SPL map"));
  autoCalculate->getWidget()->setToolTip(Tr("Automatically calculate SPL as objects in the venue change"));
  recalculateButton_->setFixedSize(160, 24);
  recalculateButton_->setToolTip(Tr("Recalculate the SPL map"));
  holdPlaces();
  QObject::connect(recalculateButton_, &QPushButton::clicked, recalculateButton_, [this] {
    onBoundPropertyChanged(PropertyValuePreview, Key(PropertyFieldId::Spl_RecalculateButton), QVariant());
  });
}

// A gap that keeps its width: squeezed, the gap before the auto-calculation switch would
// move the switch, and the one after it the status text; the status text and the spacer
// give way instead.
QLabel* SplLiveMapControls::fixedGap(int pixels) {
  QLabel* gap = createSpacingLabel(1);
  gap->setFixedWidth(pixels);
  return gap;
}

// The switches keep their places whatever the row shows: a hand reaching for the
// auto-calculation switch as a calculation starts must not land on the status text. The
// columns before the status text never change width; the text asks for no width of its
// own (in a row too narrow for it, it is cut short rather than push the switch aside, and
// it leaves the row's minimum width as it was), the button keeps its room while hidden,
// and only the spacer before it takes up any width the row has to spare.
void SplLiveMapControls::holdPlaces() {
  statusLabel_->setMinimumWidth(1);
  QSizePolicy policy = recalculateButton_->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  recalculateButton_->setSizePolicy(policy);
  if (auto* grid = qobject_cast<QGridLayout*>(getWidget()->layout())) {
    for (int column = 0; column < grid->columnCount(); ++column)
      grid->setColumnStretch(column, column == kSpacerColumn ? 1 : 0);
  }
}

void SplLiveMapControls::onBoundPropertyChanged(BoundPropertyEvent event, const QString& name,
                                                const QVariant& value) {
  if (event == PropertyValueChanged) applyVisibility(name, value);
  BoundPropertiesGrid::onBoundPropertyChanged(event, name, value);
}

void SplLiveMapControls::updateBoundPropertyValue(const QString& name, const QVariant& value) {
  applyVisibility(name, value);
  BoundPropertiesGrid::updateBoundPropertyValue(name, value);
}

bool SplLiveMapControls::autoCalculateOn() const {
  return findProperty(Key(PropertyFieldId::Spl_AutoCalculate))->boundValue().toBool();
}

// "Recalculate" is offered only while the maps are shown and do not follow every change
// on their own. The map switch is asked in both rules, so the order in which a project's
// values arrive does not leave the button standing beside hidden controls.
void SplLiveMapControls::applyVisibility(const QString& name, const QVariant& value) {
  if (name == Key(PropertyFieldId::Spl_ShowSplMap)) {
    const bool shown = value.toBool();
    findProperty(Key(PropertyFieldId::Spl_AutoCalculate))->getWidget()->setVisible(shown);
    autoCalculateLabel_->setVisible(shown);
    statusLabel_->setVisible(shown);
    recalculateButton_->setVisible(shown && !autoCalculateOn());
  } else if (name == Key(PropertyFieldId::Spl_AutoCalculate)) {
    const bool mapShown = findProperty(Key(PropertyFieldId::Spl_ShowSplMap))->boundValue().toBool();
    recalculateButton_->setVisible(mapShown && !value.toBool());
  }
}

void SplLiveMapControls::pollCalcEngineStatus() {
  bool calculating = calculationAsked_ && calculationAsked_();
  if (const auto host = engineHost_.lock()) {
    if (const auto engine = host->engine()) calculating = calculating || engine->AnyJobsRunning();
  }
  updateCalcEngineStatus(calculating);
}

void SplLiveMapControls::updateCalcEngineStatus(bool calculating) {
  if (!calculating) {
    statusStep_ = 0;
    statusLabel_->setText(QString());
    return;
  }
  statusStep_ = statusStep_ == kStatusSteps ? 1 : statusStep_ + 1;
  statusLabel_->setText(Tr("SPL calculating") + QString(statusStep_ - 1, '.'));
}

bool SplLiveMapControls::isSplCalculating() const { return !statusLabel_->text().isEmpty(); }

// Asked of the button itself, not of its window, so the answer does not depend on
// whether the page is on screen.
bool SplLiveMapControls::isRecalculateVisible() const { return !recalculateButton_->isHidden(); }

}  // namespace vornsys

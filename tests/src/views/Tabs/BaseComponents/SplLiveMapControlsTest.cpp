// The live-map row: which controls show for each map and auto-calculation state, events
// passed on unchanged, and the animated status text while the engine calculates.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QWidget>

#include "src/views/GridControl/BindableProperty.h"
#include "src/views/Tabs/BaseComponents/SplLiveMapControls.h"
#include "tests/src/views/GridControl/RecordingListener.h"

namespace vornsys {
namespace {

using testing::RecordingListener;

class SplLiveMapControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { panel_.setPropertyEventListener(&listener_); }

  void commit(const char* name, bool value) { panel_.findProperty(name)->setBoundValue(value, true); }

  QLabel* label(const QString& text) const {
    for (QLabel* l : panel_.getWidget()->findChildren<QLabel*>()) {
      if (l->text() == text) return l;
    }
    return nullptr;
  }
  QLabel* status() const { return panel_.getWidget()->findChild<QLabel*>("CalcEngineStatusLabel"); }

  // Shown as far as the panel decides: auto toggle, its label, status, button.
  std::vector<bool> shown() const {
    return {!panel_.findProperty("Spl_AutoCalculate")->getWidget()->isHidden(), !label("Auto-calculate:")->isHidden(),
            !status()->isHidden(), panel_.isRecalculateVisible()};
  }

  SplLiveMapControls panel_;
  RecordingListener listener_;
};

TEST_F(SplLiveMapControlsTest, StartsWithMapShownAutoCalculationOffAndButtonVisible) {
  EXPECT_EQ(panel_.getWidget()->objectName(), "SplLiveMapControls");
  EXPECT_EQ(panel_.findProperty("Spl_ShowSplMap")->boundValue(), QVariant(true));
  EXPECT_EQ(panel_.findProperty("Spl_AutoCalculate")->boundValue(), QVariant(false));
  ASSERT_NE(status(), nullptr);
  ASSERT_NE(label("Auto-calculate:"), nullptr);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true}));
  EXPECT_FALSE(panel_.isSplCalculating());
}

TEST_F(SplLiveMapControlsTest, UserSwitchesSetWhatShowsAndAreForwarded) {
  struct Step {
    const char* name;
    bool value;
    std::vector<bool> shown;
  } steps[] = {
      {"Spl_ShowSplMap", false, {false, false, false, false}},
      {"Spl_ShowSplMap", true, {true, true, true, true}},
      {"Spl_AutoCalculate", true, {true, true, true, false}},
      {"Spl_ShowSplMap", false, {false, false, false, false}},
      {"Spl_ShowSplMap", true, {true, true, true, false}},
      {"Spl_AutoCalculate", false, {true, true, true, true}},
  };
  for (const auto& s : steps) {
    listener_.clear();
    commit(s.name, s.value);
    EXPECT_EQ(shown(), s.shown) << s.name << " " << s.value;
    ASSERT_EQ(listener_.events.size(), 1u);
    EXPECT_EQ(listener_.events[0].event, PropertyValueChanged);
    EXPECT_EQ(listener_.events[0].name, s.name);
    EXPECT_EQ(listener_.events[0].value, QVariant(s.value));
  }
}

TEST_F(SplLiveMapControlsTest, PushedProjectValuesApplyTheSameRulesSilently) {
  // A project whose maps are hidden and whose auto-calculation is off, pushed in the
  // page's order: nothing of the row shows, the button included.
  panel_.updateBoundPropertyValue("Spl_ShowSplMap", false);
  panel_.updateBoundPropertyValue("Spl_AutoCalculate", false);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(panel_.findProperty("Spl_ShowSplMap")->boundValue(), QVariant(false));

  panel_.updateBoundPropertyValue("Spl_AutoCalculate", true);
  panel_.updateBoundPropertyValue("Spl_ShowSplMap", true);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false}));
  EXPECT_TRUE(listener_.events.empty());
}

TEST_F(SplLiveMapControlsTest, StatusCyclesItsDotsWhileCalculatingAndClearsWhenIdle) {
  const QString base = "SPL calculating";
  const QString expected[] = {base, base + ".", base + "..", base + "...", base};
  for (const QString& text : expected) {
    panel_.updateCalcEngineStatus(true);
    EXPECT_EQ(status()->text(), text);
    EXPECT_TRUE(panel_.isSplCalculating());
  }
  panel_.updateCalcEngineStatus(false);
  EXPECT_EQ(status()->text(), "");
  EXPECT_FALSE(panel_.isSplCalculating());
  panel_.updateCalcEngineStatus(true);  // starts again without dots
  EXPECT_EQ(status()->text(), base);

  // Without an application object there is no engine, so nothing is being calculated.
  panel_.pollCalcEngineStatus();
  EXPECT_FALSE(panel_.isSplCalculating());

  // A calculation asked for shows while it is held, engine jobs or not.
  bool asked = true;
  panel_.setCalculationAsked([&asked] { return asked; });
  const auto forget = qScopeGuard([&] { panel_.setCalculationAsked(nullptr); });
  panel_.pollCalcEngineStatus();
  EXPECT_EQ(status()->text(), base);
  asked = false;
  panel_.pollCalcEngineStatus();
  EXPECT_FALSE(panel_.isSplCalculating());
}

TEST_F(SplLiveMapControlsTest, RecalculateClickReachesTheListenerAsItsOwnKind) {
  panel_.getWidget()->findChild<QPushButton*>("Spl_RecalculateButton")->click();
  ASSERT_EQ(listener_.events.size(), 1u);
  EXPECT_EQ(listener_.events[0].event, PropertyValuePreview);
  EXPECT_EQ(listener_.events[0].name, "Spl_RecalculateButton");
  EXPECT_FALSE(listener_.events[0].value.isValid());
  EXPECT_TRUE(panel_.isRecalculateVisible());  // no visibility rule for the button's event
}

// The row laid out for real, as the loudspeaker page holds it, at the narrowest width
// its layout allows and wider: the auto-calculation switch stays where it is while the
// status text comes and goes and the button shows and hides, so a hand reaching for it
// as a calculation starts does not land on the text instead.
TEST_F(SplLiveMapControlsTest, TheAutoCalculationSwitchStaysInPlaceWhateverTheRowShows) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  row->setContentsMargins(5, 5, 5, 5);
  row->addWidget(panel_.getWidget());
  // The panel owns its widget: it leaves the window before the window goes.
  const auto giveBack = qScopeGuard([&] { panel_.getWidget()->setParent(nullptr); });
  QWidget* toggle = panel_.findProperty("Spl_AutoCalculate")->getWidget();
  const auto place = [&] {
    // The layouts settle through posted requests, as they do in the running program.
    QCoreApplication::sendPostedEvents();
    return QRect(toggle->mapTo(&window, QPoint(0, 0)), toggle->size());
  };
  const int narrowest = window.minimumSizeHint().width();
  for (const int width : {narrowest, narrowest + 40, 700, 1100}) {
    SCOPED_TRACE(width);
    window.resize(std::max(width, narrowest), 40);
    window.show();
    panel_.updateCalcEngineStatus(false);
    commit("Spl_AutoCalculate", false);
    const QRect home = place();
    ASSERT_FALSE(home.isEmpty());
    const struct Step {
      const char* what;
      std::function<void()> act;
    } steps[] = {
        {"calculating", [&] { panel_.updateCalcEngineStatus(true); }},
        {"calculating with dots",
         [&] {
           for (int dots = 0; dots < 3; ++dots) panel_.updateCalcEngineStatus(true);
         }},
        {"button hidden while calculating", [&] { commit("Spl_AutoCalculate", true); }},
        {"idle without the button", [&] { panel_.updateCalcEngineStatus(false); }},
        {"button back", [&] { commit("Spl_AutoCalculate", false); }},
    };
    for (const Step& step : steps) {
      step.act();
      EXPECT_EQ(place(), home) << step.what;
    }
    window.hide();
  }
}

}  // namespace
}  // namespace vornsys

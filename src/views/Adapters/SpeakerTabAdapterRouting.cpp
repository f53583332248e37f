// Edits from the SPEAKERS / ANALYSIS page's entity list and array panel, routed by field to
// the operations that change an array; focus highlights; sending the beam document.
#include <QDir>
#include <QStandardPaths>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/FileReplacer.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/views/Adapters/BeamXmlGenerator.h"
#include "src/views/Adapters/PropertyValue.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Render/BeamSpeakerAdornerEntity.h"
#include "src/views/Render/BeamSpeakerEntity.h"
#include "src/views/Tabs/BaseComponents/WarningMessage.h"

namespace vornsys {

void SpeakerTabAdapter::onSelectedPropertyChanged(unsigned long long id, QString const& fieldName,
                                                  PropertyValueType const& type, QVariant const& value) {
  auto array = ArrayNodeOf(id);
  // A commit for an array that has left the venue (the panel clearing itself after a
  // delete or an undone add) changes nothing.
  if (!array || !OnPage(array)) return;
  NodePtr node = array;
  const PropertyFieldId::FieldId field = PropertyFieldId::ItemId(fieldName);
  const PropertyValue v = PropertyValueFromVariant(type, value);
  using F = PropertyFieldId;
  switch (field) {
    case F::Entity_Name:
    case F::Beam_Comments: {
      // An unchanged text records nothing: typing that ends as the text it replaced must not
      // mark the project modified.
      const std::string text = v.stringValue.toUtf8().toStdString();
      const std::string current = field == F::Entity_Name ? array->name() : array->userNote();
      if (text != current) SetString(node, field, text, true);
      return;
    }
    case F::Entity_Visibility:
    case F::Entity_Lock:
    case F::Entity_Mute:
      SetBool(node, field, v.boolValue, true);
      return;
    case F::Beam_Modules:
    case F::Beam_TopPosition:
    case F::Beam_CenterPosition:
    case F::Beam_BottomPosition:
      // The raw QVariant is passed on, because the module count is parsed as an int there and
      // positions as doubles.
      handleZPositionChanged(node, field, value);
      return;
    case F::Beam_Beams: {
      // Only texts found in the map change the count; any other text is ignored. The algorithm
      // passed here is replaced when the count shrinks from two to one.
      auto found = TEXT_TO_NUM_BEAMS_MAP.find(v.stringValue);
      if (found != TEXT_TO_NUM_BEAMS_MAP.end()) {
        ModifyBeamCount(node, found->second, nullptr, acoustics::BeamSteer::BeamAlgorithm(0), true);
      }
      return;
    }
    case F::Beam_PosX:
    case F::Beam_PosY: {
      bool ok = false;
      const double coordinate = value.toDouble(&ok);
      // A coordinate that does not parse as a double is dropped.
      if (ok) handlePositionChangeViaProperties(node, field, coordinate);
      return;
    }
    case F::Beam_YawPosition:
      ModifyYaw(node, v.doubleValue, true);
      return;
    case F::Beam_PitchPosition:
      // The panel shows the pitch with the opposite sign.
      ModifyPitch(node, -v.doubleValue, true);
      return;
    case F::Beam_BeamSelection:
      if (auto entity = BeamEntityOf(node)) {
        // A true selection value selects beam 1 and false selects beam 0. Only the entity is
        // marked dirty, with no command and no node change.
        entity->selectedBeam = v.boolValue ? 1 : 0;
        entity->setDirty(true);
      }
      return;
    case F::Cluster_Gain:
      SetSpeakerGain(node, v.doubleValue, true);
      return;
    case F::Cluster_Delay:
      SetValue(node, field, v.doubleValue, true);
      return;
    case F::Beam_Manual1:
    case F::Beam_Manual2: {
      auto found = TEXT_TO_ALGORITHM_MAP.find(v.stringValue);
      // As with the beam count, an algorithm text missing from the map is ignored.
      if (found != TEXT_TO_ALGORITHM_MAP.end()) {
        SetBeamAlgorithm(node, field, view::Beam::Algorithm(found->second), nullptr, true);
      }
      return;
    }
    case F::Beam_MainGain1:
    case F::Beam_MainGain2:
      SetBeamDoubleValue(node, field, v.doubleValue, true);
      return;
    case F::Beam_TopRearDistance1:
    case F::Beam_TopRearAngle1:
    case F::Beam_BottomFrontDistance1:
    case F::Beam_BottomFrontAngle1:
    case F::Beam_TopRearDistance2:
    case F::Beam_TopRearAngle2:
    case F::Beam_BottomFrontDistance2:
    case F::Beam_BottomFrontAngle2:
      ModifyGenericNodeAngleDistance(node, field, v.doubleValue);
      return;
    case F::Beam_SteeringAngle1:
    case F::Beam_SteeringAngle2:
      ModifySteering(node, field == F::Beam_SteeringAngle1 ? 0 : 1, v.doubleValue, true);
      return;
    case F::Beam_SpreadingAngle1:
    case F::Beam_SpreadingAngle2:
      ModifySpreading(node, field == F::Beam_SpreadingAngle1 ? 0 : 1, v.doubleValue, true);
      return;
    case F::Beam_Smoothing1:
    case F::Beam_Smoothing2:
      SetBeamBoolValue(node, field, v.boolValue, true);
      return;
    default:
      // Logged rather than ignored silently, so a panel field with no route here shows up in the
      // log.
      DuskwrenLogger::instance()->log(LogLevel::Error,
                                      QStringLiteral("Unknown property %1 in speaker adapter").arg(int(field)));
      return;
  }
}

void SpeakerTabAdapter::onSelectedPropertyFocusChanged(unsigned long long id, QString const& fieldName,
                                                       bool hasFocus) {
  auto array = ArrayNodeOf(id);
  auto entity = BeamEntityOf(array);
  if (!entity) return;
  // Losing focus clears the highlight, by passing None, on every adorner of this array.
  const PropertyFieldId::FieldId field = hasFocus ? PropertyFieldId::ItemId(fieldName) : PropertyFieldId::None;
  for (EntityPtr const& adorner : registry().allAdorners) {
    auto shape = std::dynamic_pointer_cast<view::BeamSpeakerAdornerEntity>(adorner);
    if (shape && shape->adorned() == entity) shape->setHighlight(field);
  }
}

void SpeakerTabAdapter::handleSendToQLNClicked() {
  // The button takes no focus: typing left in the panel belongs in what is sent.
  CommandProcessor::Instance()->Settle();
  const std::vector<unsigned long long> ids = selectionManager().getSetSelected();
  // With nothing selected, a warning is shown and nothing is sent.
  if (ids.empty()) {
    showWarningMessage(tr("No items were selected for the Quillon"), tr("WARNING"));
    return;
  }
  // Only the first selected id is sent, and only the first node for that id.
  auto const& nodes = NodesForId(ids.front());
  if (nodes.empty()) return;
  NodePtr node = *nodes.begin();
  if (!node) return;
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
  QString document;
  BeamXmlGenerator generator;
  generator.writeBeamDocument(document, array);
  transferer_.transferQlnFile(document);
  // The local copy of the document is written only in debug mode, after the transfer.
  if (!debugMode_) return;
  const QString path =
      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() + "beamInfo.xml";
  // UTF-8, as the document is sent; a copy that cannot be written whole leaves the
  // previous one as it was.
  const FileReplacer::Result result = FileReplacer::Write(path, (document + QStringLiteral("\n")).toUtf8());
  if (!result.written()) {
    DuskwrenLogger::instance()->log(LogLevel::Error,
                                    QStringLiteral("Unable to write %1 - %2").arg(path, result.reason));
  }
}

}  // namespace vornsys

/*
 * Assembles the LN24VT archive from three parts: a fixed Main.xml, an acoustic model built from
 * the cabinet constants, and the two beam-EQ tables. acousticModel fills an SpmModel with one
 * transformer, one PistonDriver polar, and 24 drivers that refer to both by id, plus the header
 * and cabinet faces. archive serialises the model with SpmWriter and stores each part under the
 * name Main.xml refers to. All functions are static and keep no state.
 */
#include "tools/vlfgen/Ln24vtDesign.h"

#include <cstdio>

#include "tools/vlfgen/BeamEqTables.h"
#include "tools/vlfgen/PistonDriver.h"
#include "tools/vlfgen/SpmWriter.h"

namespace vornsys::vlfgen {

namespace {

// Every driver refers to the single transformer and the single polar by these ids, so they must
// equal the ids set on the registered objects.
constexpr int kTransformerId = 1;
constexpr int kPolarId = 1;
constexpr int kCabinetAttribute = 7;
constexpr int kGrilleAttribute = 8;

using Corner = std::array<float, 3>;

SpmFace Quad(int attribute, Corner a, Corner b, Corner c, Corner d) {
  SpmFace face;
  face.type = 2;
  face.attribute = attribute;
  face.corners = {a, b, c, d};
  return face;
}

// The cabinet as six quads, the grille being the front one, bottom at z = 0.
std::vector<SpmFace> CabinetFaces() {
  // The box spans x -0.12..0, y -0.055..0.055 and z 0..0.984, with the baffle in the plane x = 0
  // where the drivers sit.
  const float x0 = static_cast<float>(-Ln24vtDesign::kDepth), x1 = 0.0f;
  const float y0 = static_cast<float>(-Ln24vtDesign::kWidth / 2), y1 = -y0;
  const float z0 = 0.0f, z1 = static_cast<float>(Ln24vtDesign::kModuleHeight);
  // The faces come in this order: front at x1, back at x0, the -y side, the +y side, top at z1,
  // bottom at z0.
  return {
      Quad(kGrilleAttribute, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}),
      Quad(kCabinetAttribute, {x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}),
      Quad(kCabinetAttribute, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}),
      Quad(kCabinetAttribute, {x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}),
      Quad(kCabinetAttribute, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}),
      Quad(kCabinetAttribute, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0}),
  };
}

SpmHeader Header() {
  SpmHeader h;
  h.version = 0x10000006;
  h.name = "LN24VT";
  h.secondName = "LN24VT";
  h.description = "Steerable column module, 24 drivers";
  h.secondDescription = "";
  h.outline = {-Ln24vtDesign::kDepth,    -Ln24vtDesign::kWidth / 2,  0.0, 0.0,
               Ln24vtDesign::kWidth / 2, Ln24vtDesign::kModuleHeight};
  h.weight = 21.5f;
  // Front and back outlines of the cabinet (the system passes over them).
  const float y = static_cast<float>(Ln24vtDesign::kWidth / 2);
  const float z = static_cast<float>(Ln24vtDesign::kModuleHeight);
  const float x = static_cast<float>(-Ln24vtDesign::kDepth);
  h.blockAFlag = 1;
  // Each polygon holds four (x, y, z) corners of the y-z rectangle. poly1 lies at the baffle x = 0
  // and poly2 at the back x = -0.12.
  h.blockAPoly1 = {0, -y, 0, 0, y, 0, 0, y, z, 0, -y, z};
  h.blockAPoly2 = {x, -y, 0, x, y, 0, x, y, z, x, -y, z};
  h.blockBFlag = 1;
  h.blockBa = 2;
  h.blockBb = 3;
  h.blockBc = 4;
  return h;
}

}  // namespace

// This leaves half a pitch at each end. Driver 0 sits at 0.9635 m and driver 23 at 0.0205 m, so
// across a joint of stacked modules the gap is also 0.041 m.
double Ln24vtDesign::driverHeight(int index) { return kModuleHeight - kPitch / 2 - index * kPitch; }

SpmModel Ln24vtDesign::acousticModel() {
  SpmModel model;
  model.header = Header();
  SpmTransformer direct;
  direct.name = "Direct drive";
  direct.kind = 0;
  direct.id = kTransformerId;
  model.transformers.push_back(direct);
  model.polars.push_back(PistonDriver::makePolar(kPolarId, kResolution));
  for (int i = 0; i < kDrivers; ++i) {
    SpmDriver driver;
    char name[8];
    std::snprintf(name, sizeof name, "D%02d", i + 1);
    driver.name = name;
    // All drivers are on the baffle centre line and differ only in height. They are pushed in
    // index order, so the list runs top to bottom.
    driver.location = {0.0f, 0.0f, static_cast<float>(driverHeight(i))};
    driver.transformerId = kTransformerId;
    driver.polarId = kPolarId;
    model.drivers.push_back(driver);
  }
  model.faces = CabinetFaces();
  return model;
}

std::string Ln24vtDesign::mainXml() {
  // The SPM and DataFile names, joined with the path attributes, must equal kModelEntry,
  // kSpreadEntry and kSpiralEntry, so a rename changes both places. The connection offsets of
  // ±0.984 m equal kModuleHeight.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<Root>
  <Info>
    <Name>LN24VT</Name>
    <Family>LN Series</Family>
    <Desc>Steerable column module, 24 drivers</Desc>
  </Info>
  <BOM>
    <Item><Name>LN24VT</Name><SKU>LN24VT-BK</SKU><Desc>Steerable column module, black</Desc></Item>
    <Item><Name>LN-LINK</Name><SKU>LN-LINK-01</SKU><Desc>Column link plate</Desc></Item>
    <Item><Name>LN-LINK</Name><SKU>LN-LINK-01</SKU><Desc>Column link plate</Desc></Item>
  </BOM>
  <Acoustical path="acoustic">
    <SPM>LN24VT.spm</SPM>
    <Beams>
      <MaxBeams>2</MaxBeams>
      <Algorithms>
        <Algorithm>
          <Name>SymmetricalSpreadSteer</Name>
          <EQData path="eq"><DataFile>LN24VT_SpreadEQ.xml</DataFile></EQData>
        </Algorithm>
        <Algorithm>
          <Name>AsymmetricalSteer</Name>
        </Algorithm>
        <Algorithm>
          <Name>AsymmetricalSpiral</Name>
          <EQData path="eq"><DataFile>LN24VT_SpiralEQ.xml</DataFile></EQData>
        </Algorithm>
      </Algorithms>
    </Beams>
  </Acoustical>
  <Mechanical>
    <Connections>
      <Connection>
        <Name>LN24VT</Name><Position>below</Position>
        <X>0</X><Y>0</Y><Z>-0.984</Z><Yaw>0</Yaw><Pitch>0</Pitch><Roll>0</Roll>
      </Connection>
      <Connection>
        <Name>LN24VT</Name><Position>above</Position>
        <X>0</X><Y>0</Y><Z>0.984</Z><Yaw>0</Yaw><Pitch>0</Pitch><Roll>0</Roll>
      </Connection>
    </Connections>
  </Mechanical>
</Root>
)";
}

VlfArchive Ln24vtDesign::archive() {
  VlfArchive archive;
  archive.add("Main.xml", mainXml());
  archive.add(kModelEntry, SpmWriter::write(acousticModel()));
  archive.add(kSpreadEntry, BeamEqTables::spreadXml());
  archive.add(kSpiralEntry, BeamEqTables::spiralXml());
  return archive;
}

}  // namespace vornsys::vlfgen

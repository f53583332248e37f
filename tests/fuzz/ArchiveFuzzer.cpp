// libFuzzer entry point: every input is a set of edits to one entry of the generated
// LN24VT archive (a copy on a 30-degree grid, quick to read), so the fuzzer explores
// damaged archives rather than random bytes. Byte 0 picks the entry; then each group of
// five bytes overwrites one byte (a 32-bit offset, then the value); one to four bytes
// left over cut the entry at that offset.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "acoustics/data/LoudspeakerFile.h"
#include "tools/vlfgen/Ln24vtDesign.h"
#include "tools/vlfgen/PistonDriver.h"
#include "tools/vlfgen/SpmWriter.h"

using vornsys::vlfgen::Ln24vtDesign;

namespace {

const vornsys::vlfgen::VlfArchive& Base() {
  static const vornsys::vlfgen::VlfArchive archive = [] {
    vornsys::vlfgen::VlfArchive a = Ln24vtDesign::archive();
    auto model = Ln24vtDesign::acousticModel();
    model.polars[0] = vornsys::vlfgen::PistonDriver::makePolar(1, 30.0f);
    a.replace(Ln24vtDesign::kModelEntry, vornsys::vlfgen::SpmWriter::write(model));
    // Small tables of the same form: the full spiral table takes most of a run to parse.
    a.replace(Ln24vtDesign::kSpreadEntry,
              "<Root><ShadingOn><Modules count=\"2\"><Angle deg=\"10\"><LowCutFreq>200</LowCutFreq>"
              "<Tilt>1</Tilt><BoostOrCut>-2</BoostOrCut></Angle><Angle deg=\"20\"><LowCutFreq>300"
              "</LowCutFreq></Angle></Modules></ShadingOn><ShadingOff><Modules><Angle deg=\"0\">"
              "<Tilt>2</Tilt></Angle></Modules></ShadingOff></Root>");
    a.replace(Ln24vtDesign::kSpiralEntry,
              "<Root><Modules count=\"3\"><IncidentAngle>0\n<OpenAngle>10\n<Distance meter=\"5\">"
              "<LowCutFreq>100</LowCutFreq><Tilt>1</Tilt><BoostOrCut>1</BoostOrCut></Distance>"
              "</OpenAngle></IncidentAngle><IncidentAngle>20\n<OpenAngle>0\n<Distance meter=\"15\">"
              "<BoostOrCut>3</BoostOrCut></Distance></OpenAngle></IncidentAngle></Modules></Root>");
    return a;
  }();
  return archive;
}

uint32_t Word(const uint8_t* p, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const entries[] = {Ln24vtDesign::kModelEntry, "Main.xml", Ln24vtDesign::kSpreadEntry,
                                        Ln24vtDesign::kSpiralEntry};
  const char* entry = entries[data[0] % 4];
  vornsys::vlfgen::VlfArchive archive = Base();
  std::string bytes = *archive.find(entry);
  size_t at = 1;
  for (; at + 5 <= size; at += 5) {
    if (bytes.empty()) break;
    bytes[Word(data + at, 4) % bytes.size()] = static_cast<char>(data[at + 4]);
  }
  if (at < size && !bytes.empty()) bytes.resize(Word(data + at, size - at) % bytes.size());
  archive.replace(entry, bytes);

  static const std::string path = "/tmp/vorn_archive_fuzzer_" + std::to_string(getpid()) + ".vlf";
  if (!archive.writeTo(path, 0)) return 0;
  try {
    auto model = vornsys::acoustics::LoudspeakerFile::load(path);
    if (model) vornsys::acoustics::LoudspeakerImpl copy(*model);
  } catch (const std::invalid_argument&) {
    // A clear refusal of malformed data is a correct outcome.
  }
  return 0;
}

// libFuzzer target of the loudspeaker archive readers. An input is either a whole archive
// (it starts with a zip signature, "PK") or one entry: its name, a line break, and its
// bytes, which replace (or add) that entry in a small archive made from the generated
// LN24VT design, stored uncompressed so the readers see the fuzzer's bytes as they are.
// A model that loads is used as the suite's mutation run uses it; a reader must load,
// reject or throw std::invalid_argument, never crash, leak or misread memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "acoustics/data/LoudspeakerFile.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/support/LoudspeakerExercise.h"
#include "tools/vlfgen/Ln24vtDesign.h"
#include "tools/vlfgen/PistonDriver.h"
#include "tools/vlfgen/SpmWriter.h"

using vornsys::vlfgen::Ln24vtDesign;
using vornsys::vlfgen::VlfArchive;

namespace {

// The generated archive with its model on a 30-degree grid and small beam-EQ tables of
// the same form: the full tables take most of a run to parse.
const VlfArchive& Base() {
  static const VlfArchive archive = [] {
    VlfArchive a = Ln24vtDesign::archive();
    auto model = Ln24vtDesign::acousticModel();
    model.polars[0] = vornsys::vlfgen::PistonDriver::makePolar(1, 30.0f);
    a.replace(Ln24vtDesign::kModelEntry, vornsys::vlfgen::SpmWriter::write(model));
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

// Seeds: the base archive whole, and each of its entries in the one-entry form.
void WriteSeeds(const std::string& folder) {
  const std::string whole = Base().toZipBytes(0);
  vornsys::fuzz::WriteFile(folder + "/archive.vlf", whole.data(), whole.size());
  int n = 0;
  for (const auto& [name, bytes] : Base().entries()) {
    const std::string input = name + "\n" + bytes;
    vornsys::fuzz::WriteFile(folder + "/entry-" + std::to_string(n++), input.data(), input.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = vornsys::fuzz::SeedFolder()) {
    WriteSeeds(seeds);
    std::exit(0);
  }
  vornsys::fuzz::FuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = vornsys::fuzz::FuzzFolder() + "/input.vlf";
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (input.compare(0, 2, "PK") == 0) {
    if (!vornsys::fuzz::WriteFile(path, input.data(), input.size())) return 0;
  } else {
    const size_t end = input.find('\n');
    if (end == std::string::npos || end == 0) return 0;
    VlfArchive archive = Base();
    archive.replace(input.substr(0, end), input.substr(end + 1));
    if (!archive.writeTo(path, 0)) return 0;
  }
  try {
    if (auto model = vornsys::acoustics::LoudspeakerFile::load(path)) {
      const std::string problem = vornsys::testing::ExerciseLoudspeaker(*model);
      if (!problem.empty()) {
        std::fprintf(stderr, "loaded model fails its use: %s\n", problem.c_str());
        std::abort();
      }
    }
  } catch (const std::invalid_argument&) {
    // A clear refusal of malformed data is a correct outcome.
  }
  return 0;
}

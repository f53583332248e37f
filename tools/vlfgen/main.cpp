// Writes the LN24VT loudspeaker data archive: vorn_vlfgen <output.vlf>
#include <cstdio>

#include "tools/vlfgen/Ln24vtDesign.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.vlf>\n", argv[0]);
    return 2;
  }
  if (!vornsys::vlfgen::Ln24vtDesign::archive().writeTo(argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

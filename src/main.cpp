// Kestova: designs sound-reinforcement systems with steerable loudspeaker columns.
#include "src/views/RunApplication.h"

int main(int argc, char** argv) { return vornsys::RunApplication(argc, argv); }

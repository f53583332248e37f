#pragma once

namespace vornsys::testing {

// How long a test waits at most for something that is bound to come: a window exposed or
// activated, a view drawn, a queued reply, a log line, a grid built. Only a program that
// went wrong takes it. The test programs run side by side on small, loaded machines, where
// the display or a worker thread may answer far later than Qt's default of five seconds;
// such a bound would fail a program that behaves correctly. Thirty seconds was not enough
// with two whole suites of parallel programs sharing two cores.
constexpr int kSettleMs = 120000;

}  // namespace vornsys::testing

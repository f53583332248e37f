/*
 * Resets a chunk, appends points, and passes engine results on in two steps: an offered result
 * becomes pending only when its data set's creation stamp is newer than the one the chunk holds,
 * and a later take moves it into the current slot. Chunk fields change under the chunk's mutex; a
 * result's stamp is read under that result's own data lock.
 */
#include "src/data/Field/FieldChunk.h"

#include "acoustics/math/DataSet.h"
#include "src/data/UniqueId.h"

namespace vornsys::field {

using Lock = std::lock_guard<std::recursive_timed_mutex>;

FieldChunk::FieldChunk(int destinationValue) : destination(destinationValue), id(UniqueId::Generate()) {}

void FieldChunk::Clear() {
  Lock lock(mutex);
  transform = math::Mat4();
  fieldPoints.setPoints({});
  currentResult.reset();
  triangles.clear();
  columnIndices.clear();
  rowIndices.clear();
}

void FieldChunk::AddPoint(double x, double y, double z) {
  Lock lock(mutex);
  fieldPoints.addPoint(acoustics::FieldPoint{x, y, z, acoustics::FieldPoint::getNextId()});
}

std::uint64_t FieldChunk::ResultStamp(const std::shared_ptr<acoustics::FieldPointsData>& result) {
  if (!result) return 0;
  std::lock_guard<std::recursive_timed_mutex> dataLock(result->getDataLock());
  const auto data = result->getDataSet();
  return data ? data->getCreationTime() : 0;
}

bool FieldChunk::OfferPendingResult(const std::shared_ptr<acoustics::FieldPointsData>& result) {
  const std::uint64_t stamp = ResultStamp(result);
  if (stamp == 0) return false;  // no data set: nothing to show
  Lock lock(mutex);
  // Checks against the pending result if there is one, else the current one: with a stamp of 500
  // held, an offer stamped 500 is refused and one stamped 501 is taken.
  const auto& compared = pendingResult ? pendingResult : currentResult;
  if (compared && stamp <= ResultStamp(compared)) return false;
  pendingResult = result;
  return true;
}

bool FieldChunk::TakePendingResult() {
  Lock lock(mutex);
  if (!pendingResult) return false;
  currentResult = std::move(pendingResult);
  pendingResult.reset();
  return true;
}

}  // namespace vornsys::field

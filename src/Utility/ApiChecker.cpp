/*
 * Failed checks are logged at level Error with this file, the check's name and its line, then
 * thrown as std::logic_error.
 */
#include "src/Utility/ApiChecker.h"

#include <stdexcept>

#include "src/Utility/DuskwrenLogger.h"

namespace vornsys {
namespace {

// The record is written before the throw, so it exists even when a caller catches the error and
// goes on.
[[noreturn]] void Fail(const char* message, const char* function, int line) {
  const std::logic_error error(message);
  DuskwrenLogger::instance()->logStdEx(error, __FILE__, function, line);
  throw error;
}

}  // namespace

void CheckAlloc(const void* pointer) {
  if (!pointer) Fail("Expected resource not created or set properly", "CheckAlloc", __LINE__);
}

void CheckTextEmpty(QString const& text) {
  if (text.isEmpty()) Fail("Expected string variable was empty", "CheckTextEmpty", __LINE__);
}

}  // namespace vornsys

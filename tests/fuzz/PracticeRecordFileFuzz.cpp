// The practice record's bytes, whatever they are, opened as the app opens
// it: it is used, or set aside and begun anew, and every read stays within
// what a person can practise.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "fuzz/PracticeRecordChecks.h"
#include "support/TempDir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const testsupport::TempDir scratch;
  const auto file = scratch / nimbrel::kPracticeLogFileName;
  fuzzsupport::putFile(file, fuzzsupport::bytesOf(data, size));
  auto opened = nimbrel::PracticeLog::open(file);
  if (!opened.log) std::abort();
  fuzzsupport::checkReads(*opened.log);
  fuzzsupport::writeAndRead(*opened.log);
  return 0;
}

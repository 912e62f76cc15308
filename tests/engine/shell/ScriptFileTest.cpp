/*
 * Checks the size limit of readScriptFile on real files in a temporary folder, at the largest size
 * it accepts and at one byte more.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/shell/ScriptFile.h"
#include "support/TempDir.h"

namespace engine {
namespace {

TEST(ReadScriptFile, AScriptLargerThanTheLimitIsRefusedUnread) {
  testsupport::TempDir dir;
  for (const std::size_t size : {kMaxScriptBytes, kMaxScriptBytes + 1}) {
    std::ofstream(dir / "s.script", std::ios::trunc) << "wait 10\n";
    // Growing the file pads the nine written bytes with zeros, which count towards the limit like
    // the rest. A size equal to the limit still passes.
    std::filesystem::resize_file(dir / "s.script", size);
    std::ostringstream errors;
    const auto source = readScriptFile(dir / "s.script", "prog", errors);
    if (size <= kMaxScriptBytes) {
      ASSERT_TRUE(source) << size;
      EXPECT_EQ(source->text.size(), size);
      EXPECT_EQ(errors.str(), "");
    } else {
      EXPECT_FALSE(source) << size;
      EXPECT_EQ(errors.str(), "prog: cannot read script " + (dir / "s.script").string() + " (larger than " +
                                  std::to_string(kMaxScriptBytes) + " bytes)\n");
    }
  }
}

}  // namespace
}  // namespace engine

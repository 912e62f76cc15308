#include <gtest/gtest.h>

#include "engine/widgets/TextFit.h"
#include "support/FixedMetrics.h"

namespace engine {
namespace {

// FixedMetrics at size 20: 10 units a byte.
TEST(TextFit, LongTextIsCutAtACharacterAndEndsWithDots) {
  const testsupport::FixedMetrics metrics;
  struct Case {
    const char* text;
    double width;
    const char* fitted;
  };
  const Case cases[] = {
      {"Guitar", 60, "Guitar"},
      {"Guitar", 1000, "Guitar"},
      {"Guitar lessons", 80, "Guita..."},
      {"Bass lessons", 80, "Bass..."},      // the space before the dots goes
      {"C\xe2\x99\xaf major", 60, "C..."},  // the sharp sign's three bytes stay whole
      {"C\xe2\x99\xaf major", 70, "C\xe2\x99\xaf..."},
      {"Guitar", 20, "..."},
      {"", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fitText(metrics, "f", 20, c.text, c.width), c.fitted) << c.text << " " << c.width;
}

}  // namespace
}  // namespace engine

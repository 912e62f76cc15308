#pragma once
#include <string_view>

#include "engine/display/TextMetrics.h"

namespace testsupport {

// Every character is 10 units wide (per 20 units of size); lines are 1.25 x size.
class FixedMetrics : public engine::TextMetrics {
 public:
  engine::Size measureLine(std::string_view, double size, std::string_view text) const override {
    return {static_cast<double>(text.size()) * size / 2, lineHeight({}, size)};
  }
  double lineHeight(std::string_view, double size) const override { return size * 1.25; }
};

}  // namespace testsupport

#pragma once
// The listening meter in the practice screen's top bar: how loud the
// microphone hears the player (a bar from -60 to 0 dBFS, amber near
// clipping, with a peak that holds and then falls back), the note it hears
// now and a needle for how far that note lies from true (-50 to +50 cents,
// green within 10). The scene places it and feeds it a reading every frame
// while it listens.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/display/DisplayFactory.h"

namespace nimbrel {

class ListenMeter {
 public:
  // What the microphone gives now.
  struct Reading {
    double levelDb = -120;       // RMS of the last moment, dBFS
    std::optional<double> midi;  // the pitch sounding, fractional; none when no pitch is clear
  };
  // What the meter shows.
  struct Shown {
    bool visible = false;
    double levelDb = -120;        // the level of the last reading
    double peakDb = -120;         // where the peak mark stands
    std::string note;             // "A4"; empty when no pitch is clear
    std::optional<double> cents;  // where the needle stands; none while it is hidden
  };

  static constexpr double kWidth = 150;
  static constexpr double kHeight = 36;
  static constexpr double kFloorDb = -60;
  static constexpr double kClipWarningDb = -3;
  static constexpr double kInTuneCents = 10;
  static constexpr double kPeakHoldMs = 1000;
  static constexpr double kPeakFallDbPerSecond = 20;

  // Hidden until shown.
  ListenMeter(const engine::DisplayFactory& display, engine::Group& parent);

  // Its left edge at `left`, centred on `centreY`.
  void place(double left, double centreY);
  [[nodiscard]] double left() const { return group_->x; }
  // Empty, with no peak.
  void show(double nowMs);
  // What it reports is then empty too.
  void hide();
  void update(const Reading& reading, double nowMs);

  [[nodiscard]] const Shown& shown() const { return shown_; }
  // {"visible", "levelDb", "peakDb", "note", "cents"}, cents null while the needle is hidden.
  [[nodiscard]] nlohmann::json toJson() const;
  [[nodiscard]] const engine::Group& group() const { return *group_; }

 private:
  std::shared_ptr<engine::Rectangle> box(const char* name, double x, double y, double width, double height,
                                         engine::Color fill);
  void showLevel(double levelDb, double peakDb);
  void showNote(std::optional<double> midi);

  const engine::DisplayFactory& display_;
  std::shared_ptr<engine::Group> group_;
  std::shared_ptr<engine::Text> note_;
  std::shared_ptr<engine::Rectangle> needle_;
  std::shared_ptr<engine::Rectangle> level_;
  std::shared_ptr<engine::Rectangle> clipping_;
  std::shared_ptr<engine::Rectangle> peak_;
  Shown shown_;
  // The peak as it was last raised, and when: it holds, then falls back.
  double heldDb_ = -120;
  double heldAtMs_ = 0;
};

}  // namespace nimbrel

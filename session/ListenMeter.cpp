/*
 * Draws a small loudness and tuning gauge and keeps a plain copy of what it displays, which is
 * what the JSON reports. The constructor builds the shapes once in a hidden group; later calls
 * only move, resize, recolour or hide them. Each reading passes through the peak's hold and fall,
 * then the level bar, then the note and needle. Readings are ignored until the meter is shown.
 */
#include "session/ListenMeter.h"

#include <algorithm>
#include <cmath>

#include "catalogue/NoteName.h"

namespace nimbrel {

namespace {
// The note's name on the left; the needle's scale above the level bar on the right.
constexpr double kNoteWidth = 54;
constexpr double kNoteSize = 24;
constexpr double kNoteSmallest = 16;
// The name takes 54 units and a gap 8, so the gauge starts at 62 and is 88 wide. Around the
// group's centre the scale covers -18 to 2 and the bar 8 to 18.
constexpr double kGaugeLeft = kNoteWidth + 8;
constexpr double kGaugeWidth = ListenMeter::kWidth - kGaugeLeft;
constexpr double kScaleTop = -ListenMeter::kHeight / 2;
constexpr double kScaleHeight = 20;
constexpr double kBarHeight = 10;
constexpr double kBarTop = ListenMeter::kHeight / 2 - kBarHeight;
constexpr double kNeedleWidth = 3;
constexpr double kMarkWidth = 2;
constexpr double kMostCents = 50;
constexpr double kSilenceDb = -120;
// Pitches with a MIDI note; any other reading is no pitch.
constexpr double kLowestMidi = 0;
constexpr double kHighestMidi = 127;

constexpr engine::Color kWell{24, 28, 36, 230};
constexpr engine::Color kInTuneZone{46, 84, 52, 255};
constexpr engine::Color kCentreMark{235, 235, 235, 255};
constexpr engine::Color kGreen{150, 235, 150, 255};
constexpr engine::Color kAmber{255, 196, 92, 255};
constexpr engine::Color kRim{96, 104, 120, 255};

// Where on the bar a level lies, 0 at the floor to the bar's width at 0 dBFS.
double barX(double levelDb) {
  // The clamp keeps levels beyond the range on the bar: -30 dB gives 0.5 * 88 = 44, and -75 dB
  // gives 0.
  return std::clamp((levelDb - ListenMeter::kFloorDb) / -ListenMeter::kFloorDb, 0.0, 1.0) * kGaugeWidth;
}

// Both ends are offsets from the gauge's left edge. An end at or before the start hides the bar,
// which showLevel counts on for its amber part.
void setBar(engine::Rectangle& bar, double left, double right) {
  bar.x = kGaugeLeft + left;
  bar.setContentSize({std::max(0.0, right - left), kBarHeight});
  bar.visible = right > left;
}
}  // namespace

ListenMeter::ListenMeter(const engine::DisplayFactory& display, engine::Group& parent) : display_(display) {
  group_ = display.newGroup(&parent);
  group_->setName("listenMeter");
  group_->visible = false;

  note_ = display.newText(group_.get(), "", engine::fonts::RoundedBold, kNoteSize);
  note_->setName("listenMeterNote");
  note_->color = engine::Color::white();
  note_->x = kNoteWidth / 2;

  auto scale = box("listenMeterScale", kGaugeLeft, kScaleTop, kGaugeWidth, kScaleHeight, kWell);
  scale->stroke = kRim;
  scale->strokeWidth = 1;
  scale->cornerRadius = 4;
  const double centre = kGaugeLeft + kGaugeWidth / 2;
  // Half the zone's width on a scale 100 cents across: 88 * 10 / 100 = 8.8 units either side of
  // the centre.
  const double inTune = kGaugeWidth * kInTuneCents / (2 * kMostCents);
  box("listenMeterInTune", centre - inTune, kScaleTop + 1, 2 * inTune, kScaleHeight - 2, kInTuneZone);
  box("listenMeterCentre", centre - kMarkWidth / 2, kScaleTop, kMarkWidth, kScaleHeight, kCentreMark);
  needle_ = box("listenMeterNeedle", centre - kNeedleWidth / 2, kScaleTop - 2, kNeedleWidth, kScaleHeight + 4, kGreen);

  auto bar = box("listenMeterBar", kGaugeLeft, kBarTop, kGaugeWidth, kBarHeight, kWell);
  bar->stroke = kRim;
  bar->strokeWidth = 1;
  level_ = box("listenMeterLevel", kGaugeLeft, kBarTop, 0, kBarHeight, kGreen);
  clipping_ = box("listenMeterClipping", kGaugeLeft, kBarTop, 0, kBarHeight, kAmber);
  peak_ = box("listenMeterPeak", kGaugeLeft, kBarTop - 1, kMarkWidth, kBarHeight + 2, kCentreMark);
  show(0);
  hide();
}

std::shared_ptr<engine::Rectangle> ListenMeter::box(const char* name, double x, double y, double width, double height,
                                                    engine::Color fill) {
  auto rect = display_.newRect(group_.get(), width, height);
  rect->setName(name);
  rect->anchorX = rect->anchorY = 0;
  rect->x = x;
  rect->y = y;
  rect->fill = fill;
  return rect;
}

void ListenMeter::place(double left, double centreY) {
  group_->x = left;
  group_->y = centreY;
}

void ListenMeter::show(double nowMs) {
  // Starting from silence lets the first reading of -120 dB or more become the peak.
  heldDb_ = kSilenceDb;
  heldAtMs_ = nowMs;
  shown_ = Shown{.visible = true};
  group_->visible = true;
  showLevel(shown_.levelDb, shown_.peakDb);
  showNote(std::nullopt);
}

void ListenMeter::hide() {
  shown_ = Shown{};
  group_->visible = false;
}

void ListenMeter::update(const Reading& reading, double nowMs) {
  if (!shown_.visible) return;
  // The fall is worked out from the held peak and the clock, not from the previous frame, so the
  // frame rate does not alter it. A peak of -10 dB raised at 0 ms stays there until 1000 ms and
  // stands at -20 at 1500 ms.
  const double fallingFor = std::max(0.0, nowMs - heldAtMs_ - kPeakHoldMs);
  const double fallen = heldDb_ - kPeakFallDbPerSecond * fallingFor / 1000;
  if (reading.levelDb >= fallen) {
    heldDb_ = reading.levelDb;
    heldAtMs_ = nowMs;
  }
  shown_.levelDb = reading.levelDb;
  shown_.peakDb = std::max({reading.levelDb, fallen, kSilenceDb});
  showLevel(shown_.levelDb, shown_.peakDb);
  // Under the bar's floor nothing sounds loud enough for a pitch to be
  // clear: a note heard before has died away.
  showNote(reading.levelDb >= kFloorDb ? reading.midi : std::nullopt);
}

void ListenMeter::showLevel(double levelDb, double peakDb) {
  // Green ends at the warning level and amber goes on from there: at -1.5 dB the level lies at
  // 85.8 and the warning at 83.6, leaving 2.2 units of amber.
  const double level = barX(levelDb);
  const double clip = barX(kClipWarningDb);
  setBar(*level_, 0, std::min(level, clip));
  setBar(*clipping_, clip, level);
  const double peak = barX(peakDb);
  peak_->x = kGaugeLeft + std::min(peak, kGaugeWidth - kMarkWidth);
  peak_->fill = peakDb >= kClipWarningDb ? kAmber : kCentreMark;
  peak_->visible = peak > 0;
}

void ListenMeter::showNote(std::optional<double> midi) {
  // NaN would pass both range comparisons, hence the separate isfinite test.
  if (!midi || !std::isfinite(*midi) || *midi < kLowestMidi || *midi > kHighestMidi) {
    shown_.note.clear();
    shown_.cents.reset();
    note_->setText("");
    needle_->visible = false;
    return;
  }
  const NearestNote nearest = nearestNoteOf(*midi);
  shown_.note = noteNameOf(nearest.midi);
  shown_.cents = nearest.cents;
  note_->setText(shown_.note);
  // Each name starts again at the largest size, so a short one grows back after a long one. One
  // too wide even at 16 stays at 16.
  for (double size = kNoteSize; size >= kNoteSmallest; size -= 2) {
    note_->setFontSize(size);
    if (note_->contentSize().width <= kNoteWidth) break;
  }
  // Half the needle's width is taken off, 44 - 1.5 = 42.5, so it stays whole on the scale at 50
  // cents; 25 cents sharp moves it 21.25 right.
  const double reach = kGaugeWidth / 2 - kNeedleWidth / 2;
  needle_->x = kGaugeLeft + kGaugeWidth / 2 - kNeedleWidth / 2 + nearest.cents / kMostCents * reach;
  needle_->fill = std::fabs(nearest.cents) <= kInTuneCents ? kGreen : kAmber;
  needle_->visible = true;
}

nlohmann::json ListenMeter::toJson() const {
  return {{"visible", shown_.visible},
          {"levelDb", shown_.levelDb},
          {"peakDb", shown_.peakDb},
          {"note", shown_.note},
          {"cents", shown_.cents ? nlohmann::json(*shown_.cents) : nlohmann::json()}};
}

}  // namespace nimbrel

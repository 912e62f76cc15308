// A session file's bytes, opened as a lesson on the practice screen: loaded,
// every position drawn, the last one rendered, and the screen left again.
#include <array>

#include "fuzz/FuzzApp.h"
#include "fuzz/FuzzInput.h"
#include "session/JamSessionScene.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kLessonId = "00000000-0000-4000-8000-000000000000";
constexpr std::array<nimbrel::Instrument, 4> kInstruments{nimbrel::Instrument::Guitar, nimbrel::Instrument::Bass4,
                                                          nimbrel::Instrument::Ukulele, nimbrel::Instrument::BariUke};

// The documents folder of the whole run.
const testsupport::TempDir scratch;

struct Harness {
  fuzzsupport::FuzzApp app{scratch.path()};
  fuzzsupport::Painter painter{*app.engine, 256, 192};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness h;
  auto& state = *h.app.state;
  auto& engine = *h.app.engine;
  fuzzsupport::putFile(scratch / (std::string(kLessonId) + ".xml"), fuzzsupport::bytesOf(data, size));

  // A lesson of the user's own is read from the documents folder.
  state.AppIDCode = kLessonId;
  state.LessonType = "User";
  // The input's length also picks the instrument and the view, so that every
  // way of drawing a position meets every file.
  state.SelectedInstrument = kInstruments[size % kInstruments.size()];
  state.settings.LeftHanded = (size >> 2) & 1;
  state.settings.FlipStrings = (size >> 3) & 1;
  state.settings.ShowIntervals = (size >> 4) & 1;
  engine.scenes().gotoScene("jamsession", engine::Transition::none());
  engine.scheduler().advanceBy(fuzzsupport::kFrameMs);

  if (auto* practice = dynamic_cast<nimbrel::JamSessionScene*>(engine.scenes().scene("jamsession"))) {
    const int count = practice->session().positionCount;
    for (int p = 1; p <= count; ++p) practice->drawPosition(p);
    engine.scheduler().advanceBy(fuzzsupport::kFrameMs);
    // The masked neck is composed again for every new scene, which costs more
    // than all the rest; its picture does not depend on the file's bytes.
    auto neck = practice->fretboard().neck;
    if (neck) neck->visible = false;
    h.painter.paint();
    if (neck) neck->visible = true;
  }
  engine.scenes().gotoScene("mainmenu", engine::Transition::none());
  h.app.settle(fuzzsupport::kFrameMs);
  return 0;
}

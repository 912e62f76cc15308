/*
 * Checks the path built for an instrument's recorded note: the instrument's code is the folder and
 * the MIDI number the file name.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/NoteSample.h"

namespace nimbrel {
namespace {

TEST(NoteSampleFile, LiesUnderTheInstrumentsCodeNamedByItsMidiNote) {
  const struct {
    Instrument instrument;
    int midi;
    std::string file;
  } cases[] = {
      {Instrument::Guitar, 48, "samples/Guitar/48.ogg"},   {Instrument::Bass4, 28, "samples/Bass4/28.ogg"},
      {Instrument::Bass5, 23, "samples/Bass5/23.ogg"},     {Instrument::Ukulele, 67, "samples/Ukulele/67.ogg"},
      {Instrument::BariUke, 50, "samples/BariUke/50.ogg"}, {Instrument::Guitar, 100, "samples/Guitar/100.ogg"},
  };
  // Numbers are plain decimals without padding, so 48 and 100 give names of different length.
  for (const auto& c : cases) EXPECT_EQ(noteSampleFile(c.instrument, c.midi), c.file);
}

}  // namespace
}  // namespace nimbrel

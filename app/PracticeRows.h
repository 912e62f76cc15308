#pragma once
// What the practice record holds and gives, row by row: a position's visit,
// a lesson's totals, a day's minutes, the weakest positions and the rows of
// the CSV export.
#include <string>
#include <vector>

#include "app/ListenRecord.h"
#include "catalogue/Instrument.h"

namespace nimbrel {

// One position's time on screen during a visit.
struct PositionVisit {
  int position = 0;     // from 1
  double seconds = 0;   // while the practice screen was in front
  std::string started;  // when the position came on screen
  int plays = 0;        // times the play button played it
  std::vector<ListenResult> listens;
};

// A lesson's practice over all time, for the lessons lists.
struct LessonPractice {
  std::string lesson;
  Instrument instrument = Instrument::Main;
  double seconds = 0;
  std::string lastPractised;  // the latest position visit's start
  int listens = 0;            // listen-mode runs finished
  int cleanListens = 0;       // of those, runs without a wrong note
};

// Minutes practised on one day on one instrument.
struct DayMinutes {
  std::string day;  // "2026-12-24"
  Instrument instrument = Instrument::Main;
  double minutes = 0;
};

// One position visit as the CSV export writes it, its listen runs summed.
struct ExportedVisit {
  long long id = 0;        // the row's id, in the order written: pages follow it
  std::string lesson;      // Appid, as stored
  std::string instrument;  // InstrumentType, as stored
  long long position = 0;
  double seconds = 0;
  std::string started;
  long long plays = 0;
  long long listens = 0;
  long long right = 0;  // notes right over its listen runs
  long long wrong = 0;  // notes wrong over its listen runs
  bool operator==(const ExportedVisit&) const = default;
};

// A position by its listen-mode results: the most wrong notes a run first.
struct WeakPosition {
  std::string lesson;
  Instrument instrument = Instrument::Main;
  int position = 0;
  int runs = 0;
  double wrongPerRun = 0;
  double rightShare = 0;  // notes right over notes right and wrong, 0 to 1
};

}  // namespace nimbrel

#pragma once
// The progress screen, from the main menu: minutes practised a day over the
// last 30 days by instrument, the streak of days, the lessons practised
// most, the weakest positions by listen mode (a tap opens the lesson there)
// and the export of the record as CSV.
#include <map>
#include <memory>
#include <string>

#include "app/AppState.h"
#include "app/PracticeExport.h"
#include "catalogue/LessonRecord.h"
#include "engine/scene/Scene.h"
#include "screens/ProgressChart.h"

namespace nimbrel {

inline constexpr int kProgressDays = 30;
inline constexpr const char* kPracticeCsvFileName = "NimbrelPractice.csv";

class ProgressScene : public engine::Scene {
 public:
  explicit ProgressScene(AppState& state) : state_(state) {}
  void create(engine::Group& view) override;
  void destroy(engine::Group& view) override;

 private:
  void buildContent();
  void showRecordStatus();
  void buildChart(engine::Group& view);
  void buildMostPractised(engine::Group& view);
  std::string emptyLine(const char* nothing) const;
  void buildWeakest(engine::Group& view);
  void buildExport(engine::Group& view);
  void exportRecord();
  void openAt(const LessonRecord& lesson, Instrument instrument, int position);
  std::string lessonName(const std::string& id, Instrument instrument) const;

  AppState& state_;
  std::map<std::string, LessonRecord> catalogue_;  // by identifier
  ChartData chart_;
  int streak_ = 0;
  double unitsPerMinute_ = 0;
  std::shared_ptr<engine::Text> exportMessage_;
  engine::Group* view_ = nullptr;
  std::shared_ptr<engine::Group> content_;
  engine::ScopedTimer recordRetry_;
  std::shared_ptr<engine::Group> exportButton_;
  std::unique_ptr<PracticeExport> export_;  // while one runs, and after, with its last message
  engine::KeyListener keys_;
};

}  // namespace nimbrel

#pragma once
// The practice scene: the fretboard of the selected lesson, stepping through
// its positions by button or by the loop, and its backing track.
#include <memory>
#include <optional>
#include <vector>

#include "app/AppState.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/Voice.h"
#include "engine/input/ImageButton.h"
#include "engine/scene/Scene.h"
#include "session/BarLoop.h"
#include "session/Fretboard.h"
#include "session/LessonLoader.h"
#include "session/LessonName.h"
#include "session/ListenMeter.h"
#include "session/ListenMode.h"
#include "session/PositionPlayer.h"
#include "session/TrackTiming.h"
#include "session/VisitRecorder.h"

namespace nimbrel {

inline constexpr const char* kSettingsWindow = "WIN_SETTINGS";
inline constexpr const char* kLoopText = "LOOPTEXT";
inline constexpr const char* kLoopSlider = "LOOPSLIDER";
// The audio channel the backing track plays on.
inline constexpr int kBackingTrackChannel = 1;

class JamSessionScene : public engine::Scene, public LessonCanvas {
 public:
  explicit JamSessionScene(AppState& app);
  ~JamSessionScene() override;

  void create(engine::Group& view) override;
  void enter(engine::Group& view) override;
  void exit(engine::Group& view) override;
  void destroy(engine::Group& view) override;

  // LessonCanvas
  void setTitleText(const std::string& text, double left) override;
  void drawPosition(int position) override;

  void buildTopBar(engine::Group& view);
  void buildFretboard(engine::Group& view);
  void buildNavigationBar(engine::Group& view);
  void setLoop(bool on, engine::Group& view);
  // The backing track, then the metronome, as the settings ask.
  void applyAudioSetting();
  void applyTrackSetting();
  // The metronome as the practice preferences ask: on the track's beats
  // while it plays, at the chosen tempo when it does not.
  void applyMetronome();
  void spinLoopButton();
  void showSettingsWindow();
  void saveSessionSettings();
  // Plays the position on screen, each distinct pitch once up and back down;
  // a second call while it plays stops it.
  void playPosition();
  // Stops the played position and cuts its sound.
  void stopPlaying();
  // Listens to the player run through the position on screen; a second
  // call while it listens stops it.
  void listenToPosition();
  void stopListening();

  // For tests and tools.
  const SessionState& session() const { return session_; }
  bool loopOn() const { return loopOn_; }
  bool playingPosition() const { return player_.playing(); }
  bool loopingOnBars() const { return barLoop_.has_value(); }
  bool listeningToPosition() const { return listen_.active(); }
  Fretboard& fretboard() { return fretboard_; }
  const ListenMeter* listenMeter() const { return meter_ ? &*meter_ : nullptr; }

  std::shared_ptr<engine::Text> sessionTitle;
  std::shared_ptr<engine::Text> countDownText;
  // The lesson's description and instrument, beside the title line.
  std::shared_ptr<engine::Text> lessonName;
  std::shared_ptr<engine::Image> topBar;
  std::shared_ptr<engine::Image> navigationBar;
  std::shared_ptr<engine::ImageButton> butHome, butPrev, butNext, butLoop, butRestart, butSet;
  // The play button: its play glyph, and the stop glyph it shows while a position plays.
  std::shared_ptr<engine::Group> butPlay;
  // The listen button: its microphone glyph, and the one it shows while listening.
  std::shared_ptr<engine::Group> butListen;
  // "Heard 9 of 15" while listening, in the title line in place of the lesson's name.
  std::shared_ptr<engine::Text> heardText;
  // How the last run went, over the fretboard.
  std::shared_ptr<engine::Group> listenResult;

 private:
  std::shared_ptr<engine::ImageButton> button(engine::Group& view, const char* name, const std::string& file, double w,
                                              double h, double x, double y, std::function<void()> onRelease);
  void resetCountdown();
  // Whether the loop can count bars now: asked for, and a track with its
  // timing playing.
  bool barsUsable() const;
  void startBarLoop();
  void watchBars();
  void step(int position);
  // What the home, previous, next and loop buttons do, by touch or by key.
  void goHome();
  void stepBack();
  void stepOn();
  void switchLoop();
  bool onKey(engine::Key key);
  void placeLessonName();
  struct TwoGlyphs {
    const char* name;
    const char* restFile;
    const char* restName;
    const char* goingFile;
    const char* goingName;
  };
  std::shared_ptr<engine::Group> twoGlyphButton(engine::Group& view, const TwoGlyphs& glyphs, double x, double y,
                                                std::function<void()> onTap);
  static void showGoing(engine::Group* button, bool going);
  void buildPlayButton(engine::Group& view, double y);
  void showPlaying(bool playing);
  void buildListenButton(engine::Group& view, double y);
  void showListening(bool listening);
  // A line in the title bar in place of the lesson's name; empty gives the name back.
  enum class HeardLine { Progress, Warning };
  void showHeardLine(const std::string& line, HeardLine kind = HeardLine::Progress);
  // Fits the line shown into the room left of the meter, or of the countdown
  // and the home button.
  void fitHeardLine();
  // The right end of the title bar's free room: the countdown's left edge
  // while the loop runs, else the home button's.
  double titleBarRight() const;
  // The meter while listening, at the right end of the free room, fed every frame.
  void showListenMeter();
  void feedListenMeter();
  void hideListenMeter();
  // After the countdown comes or goes.
  void refitTitleBar();
  void showHeardCount();
  void listenDone(const ListenResult& result);
  void closeSettingsWindow();
  void hideListenResult();
  // The loop waits while a run listens, and while its result shows before
  // the next position.
  bool listenHoldsLoop() const { return listen_.active() || awaitingNext_; }
  // Starts the sample of the pitch on the lesson's instrument.
  std::optional<engine::VoiceId> soundNote(int midi);
  // The same for a note of the played position, which stopping it cuts.
  void soundPlayedNote(int midi);
  void silenceNotes();

  AppState& app_;
  engine::Group* view_ = nullptr;
  Fretboard fretboard_;
  SessionState session_;
  LessonNameParts lessonName_;  // empty when the catalogue has no row for the lesson
  bool loopOn_ = false;
  int countdown_ = 0;
  int frameCounter_ = 0;
  std::optional<engine::AudioStream> backingTrack_;
  std::optional<engine::VoiceId> playedVoice_;  // the note of the played position now sounding
  PositionPlayer player_;
  ListenMode listen_;
  engine::ScopedTimer listenNext_;  // the loop's next position after a result
  bool awaitingNext_ = false;
  bool targetUnderResult_ = false;      // the root target was showing when the result came
  engine::ScopedTimer heardLineTimer_;  // a message in the title line
  std::string heardLine_;               // the message in the title line, empty for none
  HeardLine heardKind_ = HeardLine::Progress;
  std::optional<ListenMeter> meter_;
  engine::ScopedFrameListener meterFeed_;
  engine::ScopedTimer micWatch_;       // says so when the microphone gives nothing
  std::optional<TrackTiming> timing_;  // of the lesson's backing track
  std::optional<BarLoop> barLoop_;     // while the loop counts bars
  engine::ScopedFrameListener barWatch_;
  engine::ScopedTimer myLoopTimer;
  engine::ScopedFrameListener spinLoop_;
  engine::ScopedFrameListener rotation_;
  engine::KeyListener keys_;
  VisitRecorder visit_;
};

}  // namespace nimbrel

/*
 * Runs the built programs as separate processes on small scripts and judges them by exit status,
 * by what they print and by the files they leave. A test usually hands its script to runScript,
 * which stores it and calls run; dumps and pictures are then read back and searched by object name
 * or pixel. The statuses tell failures apart: 1 for a script step that failed, 2 for a script or
 * option that cannot be used, 3 for a documents folder already in use. The test of that last case
 * also keeps a second process alive beside the ones it waits for.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  // Stays -1 when there is no normal exit, which matches none of the expected statuses.
  int status = -1;
  std::string errors;
};

class EndToEnd : public ::testing::Test {
 protected:
  // Blocks until the program ends. `args` goes to the shell as it stands, so callers quote the
  // paths in it themselves. Each run overwrites stderr.txt, so `errors` holds the output of one
  // run alone.
  RunResult run(const std::string& binary, const std::string& args) {
    const fs::path err = dir / "stderr.txt";
    const std::string cmd = "'" + binary + "' " + args + " > /dev/null 2> '" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    r.errors = ss.str();
    return r;
  }

  // Runs within one test share the data folder and overwrite the same script file, so they must
  // follow one another.
  RunResult runScript(const std::string& script, const std::string& binary = NIMBREL_TEST_SHELL) {
    const fs::path file = dir / "script.txt";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the program starts.
    std::ofstream(file) << script;
    return run(binary, "--headless --data-dir '" + (dir / "data").string() + "' --script '" + file.string() + "'");
  }

  nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    // With exceptions off, a missing or broken file gives a discarded value, which a test can
    // check for.
    return nlohmann::json::parse(in, nullptr, false);
  }

  testsupport::TempDir dir;
};

struct Pixel {
  int r, g, b;
};

// Works for any pixel size up to four bytes: it copies just the bytes of one pixel, then lets SDL
// split them by the surface's own format. Rows are stepped by pitch because they may be padded.
// The point must lie inside the surface, as nothing here checks it.
Pixel pixelAt(SDL_Surface* s, int x, int y) {
  Uint32 value = 0;
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(value, s->format, &r, &g, &b);
  return {r, g, b};
}

// Searches depth first and returns the first match, or null. The result points into `objects`,
// which has to outlive it. Every object visited needs a "name", because looking up a missing key
// in a const JSON value is not allowed.
const nlohmann::json* findNamed(const nlohmann::json& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o["name"] == name) return &o;
    if (o.contains("children")) {
      if (const auto* found = findNamed(o["children"], name)) return found;
    }
  }
  return nullptr;
}

TEST_F(EndToEnd, ScriptDrivesTheHeadlessShellThroughDumpAndScreenshot) {
  const fs::path shot1 = dir / "first.png", shot2 = dir / "second.png";
  const fs::path dump1 = dir / "first.json", dump2 = dir / "second.json";
  // The check 50 after the tap falls while the second scene is still being entered. The further
  // 300 lets that finish, so the second dump can require that the first scene's objects are gone.
  const auto r = runScript(
      "wait 100\n"
      "expect-scene demo\n"
      "expect-text Hello Nimbrel\n"
      "dump " +
      dump1.string() +
      "\n"
      "screenshot " +
      shot1.string() +
      "\n"
      "tap redBox\n"
      "wait 50\n"
      "expect-scene second   # being entered\n"
      "wait 300\n"
      "event suspend\n"
      "expect-text event suspend\n"
      "dump " +
      dump2.string() +
      "\n"
      "screenshot " +
      shot2.string() +
      "\n"
      "quit\n");
  // The dumps and pictures read below are complete only if the script got to its end, so going on
  // after a failure would only add noise.
  ASSERT_EQ(r.status, 0) << r.errors;

  const auto first = readJson(dump1);
  ASSERT_FALSE(first.is_discarded());
  EXPECT_EQ(first["scene"], "demo");
  // Exactly the one wait before the dump: the script's waits set the time, not the speed of the
  // machine.
  EXPECT_EQ(first["time"], 100);
  EXPECT_EQ(first["audio"]["state"], "stopped");
  EXPECT_TRUE(first["audio"]["file"].is_null());
  EXPECT_TRUE(first["widgets"].is_array());
  ASSERT_EQ(first["objects"][0]["name"], "demo") << "the scene's group comes first";
  const auto* box = findNamed(first["objects"], "redBox");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ((*box)["kind"], "rect");
  EXPECT_EQ((*box)["x"], 300);
  EXPECT_EQ((*box)["y"], 300);
  EXPECT_EQ((*box)["width"], 200);
  const auto* bar = findNamed(first["objects"], "topBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ((*bar)["file"], "images/tabbar.png");
  const auto* greeting = findNamed(first["objects"], "greeting");
  ASSERT_NE(greeting, nullptr);
  EXPECT_EQ((*greeting)["text"], "Hello Nimbrel");

  const auto second = readJson(dump2);
  EXPECT_EQ(second["scene"], "second");
  EXPECT_EQ(findNamed(second["objects"], "redBox"), nullptr) << "the purged scene left nothing behind";
  EXPECT_NE(findNamed(second["objects"], "blueBackground"), nullptr);

  SDL_Surface* a = IMG_Load(shot1.c_str());
  ASSERT_NE(a, nullptr) << IMG_GetError();
  EXPECT_EQ(a->w, 1024);
  EXPECT_EQ(a->h, 768);
  // The same point as the box's x and y in the dump, so the picture and the object tree have to
  // agree. The limits leave some slack around pure red.
  const Pixel red = pixelAt(a, 300, 300);
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 60);
  const Pixel white = pixelAt(a, 800, 600);
  // Pure white would add up to 765.
  EXPECT_GT(white.r + white.g + white.b, 740);
  const Pixel barPixel = pixelAt(a, 700, 25);
  EXPECT_LT(barPixel.r + barPixel.g + barPixel.b, 600) << "the top bar image is drawn";
  SDL_FreeSurface(a);

  SDL_Surface* b = IMG_Load(shot2.c_str());
  ASSERT_NE(b, nullptr);
  // The point that was red in the first picture now shows the second scene's background.
  const Pixel blue = pixelAt(b, 300, 300);
  EXPECT_GT(blue.b, 200);
  EXPECT_LT(blue.r, 60);
  SDL_FreeSurface(b);
}

TEST_F(EndToEnd, ALineThatCannotBeParsedExitsTwoNamingItsLine) {
  const fs::path shot = dir / "never.png";
  const auto r = runScript("wait 10\n# fine\nwiat 10\nscreenshot " + shot.string() + "\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("line 3"), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(shot)) << "nothing runs when the script does not parse";
}

TEST_F(EndToEnd, FailedExpectationsExitOneAndSayWhatWasFound) {
  auto r = runScript("wait 10\nexpect-text Goodbye\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("line 2"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("Hello Nimbrel"), std::string::npos) << r.errors;

  // There is no wait before this check: the demo scene is already current when the script's first
  // line runs.
  r = runScript("expect-scene second\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("demo"), std::string::npos) << r.errors;

  r = runScript("tap nothingByThatName\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("nothingByThatName"), std::string::npos) << r.errors;
}

TEST_F(EndToEnd, RecordWritesFramesAtThirtyASecondWhileTimePasses) {
  const fs::path frames = dir / "frames";
  const auto r = runScript("wait 100\nrecord " + frames.string() +
                           "\nwait 500\ntap redBox\nwait 500\nrecord-stop\n"
                           "wait 1000\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(frames)) count += entry.path().extension() == ".jpg" ? 1 : 0;
  // Only the time between record and record-stop counts: 500 + 500 = 1000 ms at 30 a second gives
  // 30 frames, plus the one taken at once. The 100 before and the 1000 after add none.
  EXPECT_EQ(count, 31u) << "one frame at the start and 30 for the second that passed";
  // Frames are numbered from 1, so the 31st is the last.
  SDL_Surface* last = IMG_Load((frames / "frame00031.jpg").c_str());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->w, 640);
  // The frame is 640 wide for a canvas of 1024, a scale of 0.625, so 190 here is about 304 on the
  // canvas, near the point tested in the screenshots. The limit is looser than there, since JPEG
  // shifts colours.
  const Pixel blue = pixelAt(last, 190, 190);
  EXPECT_GT(blue.b, 150) << "the second scene has slid in";
  SDL_FreeSurface(last);
}

// A full disk, made without privileges: a file size limit of 512 bytes
// (SIGXFSZ ignored) makes every longer write fail with EFBIG.
TEST_F(EndToEnd, ScreenshotsAndFramesThatCannotBeWrittenFailTheScriptAndLeaveNoFile) {
  const fs::path shots = dir / "shots";
  fs::create_directory(shots);
  struct FullDiskCase {
    std::string script;
    std::string message;
  };
  for (const auto& c : {FullDiskCase{"wait 10\nscreenshot " + (shots / "full.png").string() + "\n",
                                     "line 2: screenshot: could not write " + (shots / "full.png").string()},
                        FullDiskCase{"record " + (shots / "frames").string() + "\n",
                                     "line 1: record: could not write frame 1 into " + (shots / "frames").string()}}) {
    const fs::path file = dir / "script.txt";
    std::ofstream(file) << c.script;
    // An ignored signal stays ignored across exec, and so does the size limit, so both reach the
    // test shell. The double quotes belong to the shell that run starts, the single quotes within
    // them to the inner sh. The limit also covers stderr.txt, so the expected message has to fit
    // within it.
    const auto r = run("sh", "-c \"trap '' XFSZ; ulimit -f 1; exec '" NIMBREL_TEST_SHELL "' --headless --data-dir '" +
                                 (dir / "data").string() + "' --script '" + file.string() + "'\"");
    EXPECT_EQ(r.status, 1) << c.script << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
  }
  // Neither a screenshot nor a frame is left empty or torn, nor any temporary file.
  for (const auto& entry : fs::recursive_directory_iterator(shots)) {
    // Folders may remain, such as the one made for the frames.
    EXPECT_TRUE(entry.is_directory()) << entry.path();
  }

  // A frame that fails while time passes ends the script at that line.
  const fs::path frames = dir / "frames";
  fs::create_directories(frames / "frame00002.jpg");
  const auto r = runScript("record " + frames.string() + "\nwait 100\n");
  EXPECT_EQ(r.status, 1) << r.errors;
  EXPECT_NE(r.errors.find("line 2: record: could not write frame 2 into " + frames.string()), std::string::npos)
      << r.errors;
}

TEST_F(EndToEnd, DragMovesATouchAcrossTheScreen) {
  // A drag that starts on the box but ends off it is no tap.
  const auto r = runScript(
      "drag 300 300 900 700 200\nwait 300\nexpect-scene demo\n"
      "drag 300 300 320 310 100\nwait 300\nexpect-scene second\n");
  // Both drags run in one script, so status 0 means that the first left the scene alone and the
  // second, a move of 20 by 10 that ends on the box, counted as a tap.
  EXPECT_EQ(r.status, 0) << r.errors;
}

TEST_F(EndToEnd, TheAppBinaryRunsHeadlessAndRejectsBadOptions) {
  const fs::path shot = dir / "app.png";
  auto r = runScript("wait 200\nscreenshot " + shot.string() + "\nquit\n", NIMBREL_APP_BINARY);
  EXPECT_EQ(r.status, 0) << r.errors;
  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1024);
  EXPECT_EQ(s->h, 768);
  SDL_FreeSurface(s);
  EXPECT_TRUE(fs::is_directory(dir / "data")) << "the documents folder is created";

  r = run(NIMBREL_APP_BINARY, "--colour blue");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("--colour"), std::string::npos);
  // One newline means one line of complaint, without the help text after it.
  EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
  r = run(NIMBREL_APP_BINARY, "--window huge");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("huge"), std::string::npos);
  EXPECT_EQ(run(NIMBREL_APP_BINARY, "--version").status, 0);
  EXPECT_EQ(run(NIMBREL_APP_BINARY, "--help").status, 0);
  r = run(NIMBREL_APP_BINARY, "--headless --script '" + (dir / "missing.txt").string() + "'");
  EXPECT_EQ(r.status, 2);
}

TEST_F(EndToEnd, AScriptThatIsAFifoIsRefusedWithoutWaitingForAWriter) {
  const fs::path fifo = dir / "script.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The timeout only ends a run that blocks, which fails the test.
  const auto r = run("timeout", "-s KILL 60 '" NIMBREL_TEST_SHELL "' --headless --data-dir '" +
                                    (dir / "data").string() + "' --script '" + fifo.string() + "'");
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A run
  // that timeout had to kill does not end with status 2.
  EXPECT_EQ(r.status, 2) << r.errors;
  EXPECT_NE(r.errors.find("cannot read script"), std::string::npos) << r.errors;
}

TEST_F(EndToEnd, DumpReplacesNothingButARegularFile) {
  // A FIFO stands for a device such as /dev/null, which a regular file must
  // not replace.
  const fs::path fifo = dir / "state.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  for (const fs::path& target : {fifo, dir / "folder"}) {
    const auto r = runScript("wait 10\ndump " + target.string() + "\n");
    EXPECT_EQ(r.status, 1) << target;
    EXPECT_NE(r.errors.find("line 2: dump: could not write " + target.string()), std::string::npos) << r.errors;
  }
  // Checked after both runs: the FIFO is still a FIFO, and no file was put into the folder in
  // place of the dump.
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

// A child process, killed if the test ends before it does.
struct Child {
  // Takes over the duty to end and reap the process. Copying is ruled out because two owners would
  // signal and wait for the same pid.
  explicit Child(pid_t started) : pid(started) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // The check matters: a pid of -1 means that nothing was started or that it was already reaped,
  // and ::kill with -1 signals every process this user may signal. The kill method has no such
  // check, so call it only while pid is positive.
  ~Child() {
    if (pid > 0) kill();
  }
  // True when it was reaped.
  bool kill() {
    ::kill(pid, SIGKILL);
    int status = 0;
    // The pid is cleared as it is handed to waitpid, so the destructor cannot signal a number that
    // the system may since have given to another process.
    const bool reaped = ::waitpid(std::exchange(pid, -1), &status, 0) > 0;
    return reaped;
  }
  pid_t pid;
};

// A desktop run (in a window; the dummy video driver when there is no
// display) of the test shell on `data`, running `script`, as a child of this
// process; its pid.
pid_t startDesktop(const fs::path& data, const fs::path& script) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Named copies, because argv keeps bare pointers into them until the spawn is done.
  const std::string dataDir = data.string();
  const std::string scriptFile = script.string();
  const char* argv[] = {NIMBREL_TEST_SHELL, "--data-dir", dataDir.c_str(), "--script", scriptFile.c_str(), nullptr};
  pid_t pid = -1;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  // The child gets this process's environment, including the two driver defaults set above. They
  // stay set here, so later runs started through the shell inherit them too.
  EXPECT_EQ(::posix_spawn(&pid, argv[0], &quiet, nullptr, const_cast<char* const*>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&quiet);
  return pid;
}

TEST_F(EndToEnd, TheDesktopShellRunsOnceForEachDocumentsFolder) {
  const fs::path started = dir / "started.json";
  // The dump is the sign that the script has begun; the long wait then keeps the process, and its
  // hold on the folder, until it is killed.
  std::ofstream(dir / "hold.txt") << "dump " << started.string() << "\nwait 600000\n";
  std::ofstream(dir / "quit.txt") << "quit\n";
  // Unlike runScript, this passes no --headless, so the run has to take the folder's lock. It
  // relies on startDesktop having set the driver defaults first.
  const auto desktop = [&](const fs::path& data) {
    return run(NIMBREL_TEST_SHELL, "--data-dir '" + data.string() + "' --script '" + (dir / "quit.txt").string() + "'");
  };

  Child first{startDesktop(dir / "data", dir / "hold.txt")};
  ASSERT_GT(first.pid, 0);
  // Its script runs once the shell holds the folder.
  for (int i = 0; i < 3000 && !fs::exists(started); ++i) ::usleep(10'000);
  // The loop above gives up after 3000 sleeps of 10 ms, about 30 seconds.
  ASSERT_TRUE(fs::exists(started)) << "the first instance never came up";

  auto r = desktop(dir / "data");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.errors, "engine_test_shell: already running on " + (dir / "data").string() + "\n");
  // Another folder while the first process still runs: the lock belongs to the folder, not to the
  // program.
  r = desktop(dir / "other");
  EXPECT_EQ(r.status, 0) << r.errors;
  r = runScript("quit\n");
  EXPECT_EQ(r.status, 0) << "a headless run takes no lock: " << r.errors;

  // Returns only once the process is reaped, so the next run cannot meet it still alive. SIGKILL
  // leaves it no chance to tidy up, so the lock must not depend on that.
  ASSERT_TRUE(first.kill());
  r = desktop(dir / "data");
  EXPECT_EQ(r.status, 0) << "the lock goes with the killed process: " << r.errors;
}

// The shell names no program of its own: every message, --version and
// --help speak for the program that started it.
TEST_F(EndToEnd, EachProgramSpeaksUnderTheIdentityItHandsTheShell) {
  // Needed beside run, which throws standard output away. It also expects exit status 0.
  auto printed = [&](const std::string& binary, const std::string& args) {
    const fs::path out = dir / "stdout.txt";
    EXPECT_EQ(std::system(("'" + binary + "' " + args + " > '" + out.string() + "'").c_str()), 0);
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  EXPECT_EQ(printed(NIMBREL_TEST_SHELL, "--version"), "engine_test_shell 1.2.3\n");
  // The closing bracket is part of the search, so a longer folder name would not match.
  EXPECT_NE(printed(NIMBREL_TEST_SHELL, "--help").find("$XDG_DATA_HOME/engine-test-shell)"), std::string::npos);
  // rfind from position 0 tests for a prefix, so the app's version number is left open.
  EXPECT_EQ(printed(NIMBREL_APP_BINARY, "--version").rfind("nimbrel ", 0), 0u);
  EXPECT_NE(printed(NIMBREL_APP_BINARY, "--help").find("$XDG_DATA_HOME/nimbrel)"), std::string::npos);

  for (const auto& [binary, name] : {std::pair<std::string, std::string>{NIMBREL_TEST_SHELL, "engine_test_shell: "},
                                     {NIMBREL_APP_BINARY, "nimbrel: "}}) {
    // Covers two sources of messages, a script that does not parse and, below, one that cannot be
    // read. Both must begin with the name of the program that was started.
    auto r = runScript("wait 10\nbogus\n", binary);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors.rfind(name, 0), 0u) << r.errors;
    r = run(binary, "--headless --script '" + (dir / "missing.txt").string() + "'");
    EXPECT_EQ(r.errors.rfind(name + "cannot read script", 0), 0u) << r.errors;
  }
}

}  // namespace

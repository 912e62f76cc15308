/*
 * Builds a JSON snapshot of the running engine from what its parts report at the moment of the
 * call. The fixed keys are filled first, then the engine's extra sections, each produced by
 * calling its function, and the frame counts last.
 */
#include "engine/script/StateDump.h"

#include "engine/display/Dump.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace {
const char* stateName(ChannelState state) {
  switch (state) {
    case ChannelState::Playing: return "playing";
    case ChannelState::Paused: return "paused";
    case ChannelState::Stopped: return "stopped";
  }
  // Reached only by a value outside the enum; it gives the function a result on that path too.
  return "stopped";
}

const char* voiceStateName(VoiceState state) {
  switch (state) {
    case VoiceState::Playing: return "playing";
    case VoiceState::Paused: return "paused";
    case VoiceState::Stopped: return "stopped";
    case VoiceState::Ended: return "ended";
  }
  return "stopped";
}

nlohmann::json voiceList(const Audio& audio) {
  // Made an array explicitly, so that no voices gives [] and not null.
  nlohmann::json voices = nlohmann::json::array();
  for (const VoiceRecord& voice : audio.voices()) {
    voices.push_back({{"file", voice.file}, {"start", voice.startMs}, {"state", voiceStateName(voice.state)}});
  }
  return voices;
}
}  // namespace

nlohmann::json dumpState(Engine& engine) {
  nlohmann::json out;
  out["scene"] = engine.scenes().currentName();
  out["time"] = engine.scheduler().nowMs();
  nlohmann::json objects = nlohmann::json::array();
  for (const Group* layer : {&engine.stage().scenes(), &engine.stage().overlay()}) {
    for (std::size_t i = 0; i < layer->size(); ++i) objects.push_back(dumpObject(*layer->at(i)));
  }
  out["objects"] = std::move(objects);
  // Without a widget host the key is still there, with an empty list.
  out["widgets"] = engine.widgetHost() ? engine.widgetHost()->describeWidgets() : nlohmann::json::array();
  // With no file on channel 1, "file" is null.
  const auto file = engine.audio().fileOn(1);
  out["audio"] = {{"file", file ? nlohmann::json(*file) : nlohmann::json(nullptr)},
                  {"state", stateName(engine.audio().state(1))},
                  {"tempo", engine.audio().tempo(1)},
                  {"metronome", engine.audio().metronomeOn()},
                  {"voices", voiceList(engine.audio())},
                  {"input", {{"listening", engine.audio().listening()}, {"levelDb", engine.audio().inputLevelDb()}}}};
  out["urls"] = engine.openedUrls();
  // A section named like a key above replaces it, while one named "frames" is itself replaced by
  // the next line.
  for (const auto& [key, section] : engine.dumpSections()) out[key] = section();
  out["frames"] = {{"presented", engine.frameCounts().presented}, {"unchanged", engine.frameCounts().unchanged}};
  return out;
}

}  // namespace engine

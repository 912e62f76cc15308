#pragma once

namespace engine {

enum class ChannelState { Stopped, Playing, Paused };

}  // namespace engine

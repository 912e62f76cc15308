#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/RatingRequest.h"

namespace engine {

// Percent-encodes every byte but letters, digits and "-._~".
std::string urlEncode(std::string_view text);

// The page to rate the app on, for the request's store; nullopt when the
// store is unknown or the request lacks what its page needs.
std::optional<std::string> storeUrl(const RatingRequest& request);

}  // namespace engine

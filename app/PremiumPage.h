#pragma once
// The premium edition's page in the store the app was built for, where the
// free edition's adverts send the user.
#include <optional>
#include <string>

#include "app/AppState.h"

namespace nimbrel {

inline constexpr const char* kPremiumAppName = "Nimbrel Premium";

// By the store rules of start-up, as the premium edition would choose them;
// nullopt when the store has no page for them.
std::optional<std::string> premiumPageUrl(const AppState& state);

// Asks the system to open that page; false when there is none or it cannot.
bool openPremiumPage(AppState& state);

}  // namespace nimbrel

/*
 * Builds the web address of the page for rating the app. The first entry of the request's store
 * list, compared in lower case, picks the form of the address, and the app's name or store id is
 * added percent-encoded. When a needed piece is empty the result is nullopt, not a half-built
 * address.
 */
#include "engine/store/StoreUrl.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
std::string lowered(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 0x7F can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
}  // namespace

std::string urlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      // High four bits first: a space (0x20) becomes %20.
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::optional<std::string> storeUrl(const RatingRequest& request) {
  if (request.androidStores.empty()) return std::nullopt;
  // Later entries are not tried, even when this store is unknown.
  const std::string store = lowered(request.androidStores.front());
  if (store == "ios") {
    if (request.appName.empty()) return std::nullopt;
    return "https://search.itunes.apple.com/WebObjects/MZSearch.woa/wa/search?media=software&term=" +
           urlEncode(request.appName);
  }
  if (request.storeId.empty()) return std::nullopt;
  if (store == "google") return "https://play.google.com/store/apps/details?id=" + urlEncode(request.storeId);
  if (store == "amazon") return "https://www.amazon.com/gp/mas/dl/android?p=" + urlEncode(request.storeId);
  if (store == "nook") return "https://www.barnesandnoble.com/w/?ean=" + urlEncode(request.storeId);
  return std::nullopt;
}

}  // namespace engine

/*
 * Turns what one listen run heard into a JSON object, with null as the result until every expected
 * note has been heard.
 */
#include "app/ListenRecord.h"

#include <cmath>

namespace nimbrel {

namespace {
// The value stays in seconds: 1.23456 becomes 1234.56, rounds to 1235 and comes out as 1.235.
double toMs(double seconds) { return std::round(seconds * 1000) / 1000; }
}  // namespace

nlohmann::json listeningToJson(const ListeningRecord& listening) {
  nlohmann::json wrong = nlohmann::json::array();
  for (const WrongNote& note : listening.wrong) wrong.push_back({{"midi", note.midi}, {"time", toMs(note.seconds)}});
  nlohmann::json result = nullptr;
  if (listening.result) {
    result = {{"right", listening.result->right},
              {"wrong", listening.result->wrong},
              {"missed", listening.result->missed},
              {"seconds", toMs(listening.result->seconds)},
              {"evenness", listening.result->evenness}};
  }
  // The heardAt times go out as they were kept, in engine milliseconds, without passing through
  // toMs.
  return {{"active", listening.active},     {"expected", listening.expected}, {"heard", listening.heard},
          {"heardAt", listening.heardAtMs}, {"wrong", std::move(wrong)},      {"missed", listening.missed},
          {"result", std::move(result)}};
}

}  // namespace nimbrel

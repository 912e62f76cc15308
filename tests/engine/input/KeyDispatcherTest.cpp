/*
 * Checks the mapping between keys and their names, and the chain of handlers that a pressed key
 * passes through. Handlers append a letter to a shared string, so its content shows who was asked
 * and in what order. A handler stays in the chain only as long as the listener returned by add()
 * is kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/input/KeyDispatcher.h"

namespace engine {
namespace {

TEST(KeyNames, EveryKeyRoundTripsAndOthersAreNone) {
  for (Key key : {Key::Escape, Key::Back, Key::Left, Key::Right, Key::Space, Key::F11}) {
    EXPECT_EQ(parseKey(keyName(key)), key) << keyName(key);
  }
  // Matching is exact: case counts, and a trailing space is not trimmed.
  for (const char* name : {"", "escape", "ESCAPE", "Enter", "F1", "Space "}) {
    EXPECT_FALSE(parseKey(name)) << name;
  }
}

// Each handler notes its letter, and takes the keys it is given.
KeyHandler noting(std::string& heard, char letter, std::initializer_list<Key> takes) {
  // Copied because the array behind an initializer_list ends with the call, while the handler
  // lives on. The string is captured by reference and must outlive the handler.
  std::vector<Key> taken(takes);
  return [&heard, letter, taken](Key key) {
    heard += letter;
    return std::find(taken.begin(), taken.end(), key) != taken.end();
  };
}

TEST(KeyDispatcher, AsksHandlersInTheOrderAddedUntilOneTakesTheKey) {
  KeyDispatcher keys;
  std::string heard;
  auto a = keys.add(noting(heard, 'a', {Key::Escape}));
  auto b = keys.add(noting(heard, 'b', {Key::Left, Key::Escape}));
  // Takes no key, so it is reached only when both others decline, as with Space below.
  auto c = keys.add(noting(heard, 'c', {}));
  EXPECT_TRUE(keys.dispatch(Key::Escape));
  EXPECT_EQ(heard, "a");
  heard.clear();
  EXPECT_TRUE(keys.dispatch(Key::Left));
  EXPECT_EQ(heard, "ab");
  heard.clear();
  EXPECT_FALSE(keys.dispatch(Key::Space));
  EXPECT_EQ(heard, "abc");
}

TEST(KeyDispatcher, AHandlerLeavesTheChainWithItsListener) {
  KeyDispatcher keys;
  std::string heard;
  auto a = keys.add(noting(heard, 'a', {}));
  auto b = keys.add(noting(heard, 'b', {Key::Back}));
  b.reset();
  EXPECT_FALSE(keys.dispatch(Key::Back));
  EXPECT_EQ(heard, "a");
}

TEST(KeyDispatcher, AHandlerMayDropItselfAndAddAnother) {
  KeyDispatcher keys;
  std::string heard;
  // Both are declared outside the handler, which captures them by reference and assigns to them
  // while it runs.
  KeyListener self, added;
  self = keys.add([&](Key) {
    heard += 's';
    // Drops the listener of the handler that is running. The handler still uses its captures after
    // this, so the dispatcher must keep it alive until it returns.
    self.reset();
    added = keys.add(noting(heard, 'n', {Key::Space}));
    return false;
  });
  EXPECT_FALSE(keys.dispatch(Key::Space)) << "one added during a dispatch hears the next key";
  EXPECT_EQ(heard, "s");
  // The first handler is gone by now, so only the new one adds its letter.
  EXPECT_TRUE(keys.dispatch(Key::Space));
  EXPECT_EQ(heard, "sn");
}

TEST(KeyDispatcher, IgnoresKeysWhileBlocked) {
  KeyDispatcher keys;
  std::string heard;
  auto a = keys.add(noting(heard, 'a', {Key::Right}));
  keys.setBlocked(true);
  EXPECT_FALSE(keys.dispatch(Key::Right));
  EXPECT_EQ(heard, "");
  keys.setBlocked(false);
  EXPECT_TRUE(keys.dispatch(Key::Right));
  EXPECT_EQ(heard, "a");
}

}  // namespace
}  // namespace engine

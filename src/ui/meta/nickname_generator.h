// Made-up player nicknames for the rival shown during a level, drawn from the text resource
// "nicknames" (content/text/nicknames.txt): its whole text split at every line feed, in file
// order. A file that ends with a line feed has an empty last entry, drawn like any other (the
// shipped file has none). Loaded on first use and kept for the run. Draws use the game's random
// source (GameplayRandom), so a seeded run draws the same names. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tolvek {

class NicknameGenerator {
 public:
  // An entry drawn uniformly from the list ("" when the list could not be loaded).
  static std::string GetRandomNickname();
  // Loads the list when not yet loaded; a missing resource is logged and leaves the list empty.
  static void Init();
  // Uses `text` as the list's content (tests, tools).
  static void InitFromText(std::string_view text);
  static const std::vector<std::string>& nicknames() { return m_nicknames; }
  static bool initialized() { return m_initialized; }
  // Forgets the list; the next draw loads it again.
  static void Reset();

 private:
  static inline std::vector<std::string> m_nicknames;
  static inline bool m_initialized = false;
};

}  // namespace Tolvek

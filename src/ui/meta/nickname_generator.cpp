/*
 * Cuts a text into lines kept in static storage and draws one at random, loading the text on the
 * first draw. The initialized flag, not the list's size, decides whether a draw loads, so a failed
 * load is not tried again until Reset.
 */
#include "ui/meta/nickname_generator.h"

#include "gameplay/common/gameplay_random.h"
#include "platform/device/resources.h"
#include "platform/log/log.h"

namespace Tolvek {

void NicknameGenerator::InitFromText(std::string_view text) {
  m_nicknames.clear();
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      // What follows the last line feed is an entry too, so empty text gives one empty entry, not
      // an empty list.
      m_nicknames.emplace_back(text.substr(start));
      break;
    }
    m_nicknames.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  m_initialized = true;
}

void NicknameGenerator::Init() {
  if (m_initialized) return;
  auto text = engine::Resources::LoadText("nicknames");
  if (!text) {
    engine::log::Error("NicknameGenerator: {}", text.Error());
    m_nicknames.clear();
    m_initialized = true;  // logged once; the rival then has no name
    return;
  }
  InitFromText(text.Value());
}

std::string NicknameGenerator::GetRandomNickname() {
  Init();
  if (m_nicknames.empty()) return {};
  return m_nicknames[static_cast<size_t>(GameplayRandom::Range(0, static_cast<int>(m_nicknames.size())))];
}

void NicknameGenerator::Reset() {
  m_nicknames.clear();
  m_initialized = false;
}

}  // namespace Tolvek

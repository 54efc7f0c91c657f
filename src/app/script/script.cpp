/*
 * Turns the text of a UI test script into a list of checked steps, or into one error that names
 * the file and line. LoadScript reads the file and hands its text to ParseScript, which cuts it
 * into lines, has Split break each into words and lets ParseStep fill in one ScriptStep. Argument
 * counts, ranges, key names and operators are checked here, before a step is played. The first
 * problem ends the parse and empties the list, so a caller gets either a full script or an error.
 * No state is kept between calls.
 */
#include "app/script/script.h"

#include "config/enum_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Tolvek {
namespace {

using engine::KeyCode;

struct KeyName {
  const char* name;
  KeyCode key;
};

// KeyFromName compares lower-cased input with these names, so entries must be in lower case. Two
// names may share a key, as "return" and "enter" do. Single letters, digits and f1 to f12 are
// computed there and need no entry.
constexpr KeyName kNamedKeys[] = {
    {"escape", KeyCode::Escape},       {"back", KeyCode::Back},           {"space", KeyCode::Space},
    {"return", KeyCode::Return},       {"enter", KeyCode::Return},        {"backspace", KeyCode::Backspace},
    {"tab", KeyCode::Tab},             {"left", KeyCode::LeftArrow},      {"right", KeyCode::RightArrow},
    {"up", KeyCode::UpArrow},          {"down", KeyCode::DownArrow},      {"left-shift", KeyCode::LeftShift},
    {"right-shift", KeyCode::RightShift}, {"left-ctrl", KeyCode::LeftControl}, {"right-ctrl", KeyCode::RightControl},
    {"left-alt", KeyCode::LeftAlt},    {"right-alt", KeyCode::RightAlt},
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// The result points into the caller's text and must not outlive it; text of spaces alone comes
// back empty.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// One line split into words; double quotes group words and are dropped.
struct Words {
  std::vector<std::string> words;
  std::string rest;   // the text after the first word, comment removed, trimmed
  std::string shown;  // the whole line without its comment, trimmed (for the log)
  std::string error;
};

// Works in two passes: the first finds where the comment starts, the second collects the words.
// For the line tap "Play Now" # go, the words are tap and Play Now, shown is tap "Play Now" and
// rest is Play Now. A blank or comment-only line gives no words and no error.
Words Split(std::string_view line) {
  Words out;
  // The comment ends the line unless the '#' is inside quotes.
  bool quoted = false;
  size_t end = line.size();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) {
      end = i;
      break;
    }
  }
  // The scan stops early only at a '#' outside quotes, so a quote still open here ran to the end
  // of the line.
  if (quoted) {
    out.error = "a double quote is not closed";
    return out;
  }
  line = line.substr(0, end);
  out.shown = std::string(Trim(line));
  std::string word;
  bool inWord = false;
  quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;  // "" is an empty word
      continue;
    }
    // Only a space outside quotes ends a word, and quotes may open in the middle of one: a"b c"d
    // is the single word ab cd. Testing inWord rather than the word's length skips repeated spaces
    // yet keeps an empty quoted word.
    if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (inWord) out.words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    word += c;
    inWord = true;
  }
  // The last word has no space after it to store it in the loop.
  if (inWord) out.words.push_back(word);
  // The raw text after the command word, for expect-text.
  std::string_view trimmed = Trim(line);
  const size_t space = trimmed.find_first_of(" \t");
  out.rest = space == std::string_view::npos ? std::string() : std::string(Trim(trimmed.substr(space)));
  // The outer quotes go only when they are the sole pair. The text "a" or "b" also starts and ends
  // with a quote, but holds four, so it is kept as written.
  if (out.rest.size() >= 2 && out.rest.front() == '"' && out.rest.back() == '"' &&
      std::count(out.rest.begin(), out.rest.end(), '"') == 2) {
    out.rest = out.rest.substr(1, out.rest.size() - 2);
  }
  return out;
}

// The whole text must be a finite number: 1.5x, inf and an empty text fail and leave value
// untouched. std::from_chars does not accept a leading plus, so it is skipped first.
bool ParseNumber(const std::string& text, float& value) {
  double parsed = 0.0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, parsed);
  if (ec != std::errc() || ptr != end || !std::isfinite(parsed)) return false;
  value = static_cast<float>(parsed);
  return true;
}

// Reading into an unsigned type rejects a minus sign, and a number too large for 64 bits fails
// too. After a false result value may still have been written: 12x stores 12 before the leftover x
// is noticed.
bool ParseAmount(const std::string& text, uint64_t& value) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// Class names as the interface prints them: letters, digits and underscores.
bool IsClassName(const std::string& text) {
  // Refusing a leading digit catches a forgotten class: "wait-for 5" is reported as an error
  // instead of waiting for something called 5.
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Shown when a step is unknown. The list is kept by hand, so a command added to ParseStep has to
// be added here as well.
constexpr const char* kCommands =
    "tap, tap-any, key, drag, set-slider, wait, wait-for, expect-none, place-bombs, expect-text, expect-currency, "
    "expect-bar, expect-saved, remember, expect-equipped, expect-upgrade, expect-switch, screenshot, ad, store";

// Parses one step; returns the problem, or an empty string.
std::string ParseStep(const Words& line, ScriptStep& step) {
  // The first word is read unchecked, so the caller must have dropped lines without words. When a
  // problem is returned the step may be half filled and is not to be used.
  const std::string& command = line.words[0];
  const std::vector<std::string> args(line.words.begin() + 1, line.words.end());
  // Despite its name this reads any number with an inclusive range, coordinates and slider values
  // included. An X1 of 2000 in a drag gives "drag: X1 2000 is outside 0 to 1080".
  auto seconds = [&](const std::string& text, const char* what, float& value, float min, float max) -> std::string {
    if (!ParseNumber(text, value)) return command + ": " + what + " \"" + text + "\" is not a number";
    if (value < min || value > max) {
      std::ostringstream message;
      message << command << ": " << what << " " << text << " is outside " << min << " to " << max;
      return message.str();
    }
    return {};
  };

  if (command == "tap") {
    step.kind = StepKind::Tap;
    if (args.size() != 1) return "tap needs one button name (put a name with spaces in double quotes)";
    if (args[0].empty()) return "tap: the button name is empty";
    step.names = args;
    step.seconds = kTapTimeoutSeconds;
    return {};
  }
  if (command == "tap-any") {
    step.kind = StepKind::TapAny;
    if (args.empty()) return "tap-any needs at least one button name";
    for (const auto& name : args) {
      if (name.empty()) return "tap-any: a button name is empty";
    }
    step.names = args;
    step.seconds = kTapTimeoutSeconds;
    return {};
  }
  if (command == "key") {
    step.kind = StepKind::Key;
    if (args.size() != 1) return "key needs one key name";
    step.key = KeyFromName(args[0]);
    if (step.key == KeyCode::None) return "key: unknown key \"" + args[0] + "\" (known: " + KnownKeyNames() + ")";
    step.names = args;
    return {};
  }
  if (command == "drag") {
    step.kind = StepKind::Drag;
    if (args.size() != 4 && args.size() != 5) return "drag needs X1 Y1 X2 Y2 and optionally SECONDS";
    const char* what[] = {"X1", "Y1", "X2", "Y2"};
    // Limits follow the order of the arguments, so X values may reach 1080 and Y values 1920, both
    // edges included.
    const float limit[] = {kReferenceWidth, kReferenceHeight, kReferenceWidth, kReferenceHeight};
    float values[4] = {};
    for (int i = 0; i < 4; ++i) {
      if (auto problem = seconds(args[static_cast<size_t>(i)], what[i], values[i], 0.0f, limit[i]); !problem.empty()) {
        return problem;
      }
    }
    step.from = {values[0], values[1]};
    step.to = {values[2], values[3]};
    // The default goes in first and is replaced only when a fifth argument is present.
    step.seconds = kDragSeconds;
    if (args.size() == 5) {
      if (auto problem = seconds(args[4], "SECONDS", step.seconds, 0.02f, 60.0f); !problem.empty()) return problem;
    }
    return {};
  }
  if (command == "set-slider") {
    step.kind = StepKind::SetSlider;
    if (args.size() != 2) return "set-slider needs a slider name and a VALUE from 0 to 1";
    if (args[0].empty()) return "set-slider: the slider name is empty";
    step.names = {args[0]};
    step.seconds = kTapTimeoutSeconds;
    // The range check comes last, so its message, or an empty string when VALUE is fine, is the
    // result of the whole step.
    return seconds(args[1], "VALUE", step.value, 0.0f, 1.0f);
  }
  if (command == "wait") {
    step.kind = StepKind::Wait;
    if (args.size() != 1) return "wait needs SECONDS";
    return seconds(args[0], "SECONDS", step.seconds, 0.0f, 3600.0f);
  }
  if (command == "wait-for") {
    step.kind = StepKind::WaitFor;
    if (args.empty() || args.size() > 2) return "wait-for needs a panel or popup class and optionally TIMEOUT";
    if (!IsClassName(args[0])) return "wait-for: \"" + args[0] + "\" is not a class name such as MainPanel";
    step.names = {args[0]};
    step.seconds = kWaitForTimeoutSeconds;
    if (args.size() == 2) return seconds(args[1], "TIMEOUT", step.seconds, 0.0f, 3600.0f);
    return {};
  }
  if (command == "expect-none") {
    step.kind = StepKind::ExpectNone;
    if (args.empty() || args.size() > 2) return "expect-none needs a panel, popup or ad class and optionally SECONDS";
    if (!IsClassName(args[0])) return "expect-none: \"" + args[0] + "\" is not a class name such as EditorInterstitial";
    step.names = {args[0]};
    // Without SECONDS the step keeps its initial duration of 0.
    if (args.size() == 2) return seconds(args[1], "SECONDS", step.seconds, 0.0f, 3600.0f);
    return {};
  }
  if (command == "place-bombs") {
    step.kind = StepKind::PlaceBombs;
    if (args.size() > 1 || (args.size() == 1 && args[0] != "none" && args[0] != "losing")) {
      return "place-bombs takes nothing, \"none\" or \"losing\"";
    }
    step.none = args.size() == 1 && args[0] == "none";
    step.losing = args.size() == 1 && args[0] == "losing";
    step.seconds = kTapTimeoutSeconds;
    return {};
  }
  if (command == "remember") {
    step.kind = StepKind::Remember;
    if (args.size() != 1 || args[0].empty()) return "remember needs one currency name";
    step.names = {args[0]};
    return {};
  }
  if (command == "expect-text") {
    step.kind = StepKind::ExpectText;
    if (line.rest.empty()) return "expect-text needs the text to look for";
    step.text = line.rest;
    return {};
  }
  if (command == "expect-currency" || command == "expect-bar" || command == "expect-saved") {
    // The three commands share one kind and are told apart by text: dropping the seven characters
    // of "expect-" leaves "bar" or "saved", while expect-currency leaves text empty.
    step.kind = StepKind::ExpectCurrency;
    // Where the balance is read: the wallet, the currency bar's counter, the save file.
    if (command != "expect-currency") step.text = command.substr(7);
    if (args.size() != 3) return command + " needs NAME OP N (OP one of = > <)";
    if (args[1] != "=" && args[1] != ">" && args[1] != "<") {
      return command + ": the operator must be one of = > < (not \"" + args[1] + "\")";
    }
    // +100 sets relative and stores 100, while 100 is compared as it stands. A lone + leaves
    // nothing to parse and is refused.
    step.relative = !args[2].empty() && args[2][0] == '+';
    if (!ParseAmount(step.relative ? args[2].substr(1) : args[2], step.amount)) {
      return command + ": \"" + args[2] + "\" is not a whole number of 0 or more (or +N after remember)";
    }
    step.names = {args[0]};
    // The operator was checked above to be one of three single characters, so its first character
    // is all of it.
    step.op = args[1][0];
    return {};
  }
  if (command == "expect-switch") {
    step.kind = StepKind::ExpectSwitch;
    if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) return "expect-switch needs a switch row's name and on or off";
    step.names = {args[0]};
    step.none = args[1] == "off";
    return {};
  }
  if (command == "expect-equipped") {
    step.kind = StepKind::ExpectEquipped;
    // Three arguments pass only with "not" in the middle. The item is the last word in both forms,
    // which is why args.back() is used below.
    const bool negated = args.size() == 3 && args[1] == "not";
    if (args.size() != 2 && !negated) return "expect-equipped needs TYPE ITEM or TYPE not ITEM (TYPE such as CHARACTER_SKIN)";
    if (!ParseEnumName<UnlockableContentType>(args[0])) {
      return "expect-equipped: \"" + args[0] + "\" is not a content type (" + NameList<UnlockableContentType>() + ")";
    }
    step.names = {args[0], args.back()};
    step.op = negated ? '!' : '=';
    return {};
  }
  if (command == "expect-upgrade") {
    step.kind = StepKind::ExpectUpgrade;
    if (args.size() != 3) return "expect-upgrade needs UPGRADE OP N (UPGRADE such as Upgrade0, OP one of = > <)";
    // Checking the name against the enum here makes a misspelt upgrade fail while the script is
    // read, not in the middle of a run.
    if (!ParseEnumName<UpgradeType>(args[0])) {
      return "expect-upgrade: \"" + args[0] + "\" is not an upgrade (" + NameList<UpgradeType>() + ")";
    }
    if (args[1] != "=" && args[1] != ">" && args[1] != "<") {
      return "expect-upgrade: the operator must be one of = > < (not \"" + args[1] + "\")";
    }
    if (!ParseAmount(args[2], step.amount)) return "expect-upgrade: \"" + args[2] + "\" is not a whole number of 0 or more";
    step.names = {args[0]};
    step.op = args[1][0];
    return {};
  }
  if (command == "screenshot") {
    step.kind = StepKind::Screenshot;
    if (args.size() != 1 || args[0].empty()) return "screenshot needs one file name (in double quotes if it has spaces)";
    step.text = args[0];
    return {};
  }
  if (command == "ad") {
    step.kind = StepKind::Ad;
    if (args.size() != 1 || (args[0] != "finish" && args[0] != "close")) return "ad needs \"finish\" or \"close\"";
    step.names = args;
    step.seconds = kWaitForTimeoutSeconds;
    return {};
  }
  if (command == "store") {
    step.kind = StepKind::Store;
    if (args.size() != 1 || (args[0] != "fail" && args[0] != "cancel")) return "store needs \"fail\" or \"cancel\"";
    step.names = args;
    return {};
  }
  return "unknown step \"" + command + "\" (known: " + kCommands + ")";
}

}  // namespace

// Tries the named keys first, then single letters, single digits and function keys. Anything left
// over becomes None, which ParseStep reports as an unknown key.
KeyCode KeyFromName(std::string_view name) {
  const std::string lower = Lower(name);
  for (const auto& named : kNamedKeys) {
    if (lower == named.name) return named.key;
  }
  if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z') {
    // Counts on the letter keys having consecutive codes: 'c' is A plus 2. The digits and function
    // keys below are computed in the same way.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (lower[0] - 'a'));
  }
  if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9') {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (lower[0] - '0'));
  }
  if (lower.size() >= 2 && lower[0] == 'f') {
    int number = 0;
    auto [ptr, ec] = std::from_chars(lower.data() + 1, lower.data() + lower.size(), number);
    // The number must fill the rest of the name and lie within 1 to 12, so f12 is F1 plus 11,
    // while f13 and f1x fall through to None.
    if (ec == std::errc() && ptr == lower.data() + lower.size() && number >= 1 && number <= 12) {
      return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + number - 1);
    }
  }
  return KeyCode::None;
}

std::string KnownKeyNames() {
  std::string names;
  for (const auto& named : kNamedKeys) names += std::string(named.name) + ", ";
  return names + "a to z, 0 to 9, f1 to f12";
}

ScriptParseResult ParseScript(std::string_view text, const std::string& fileName) {
  ScriptParseResult result;
  int lineNumber = 0;
  // Empty text still goes through the loop once and ends in the error about a script without
  // steps.
  while (!text.empty() || lineNumber == 0) {
    const size_t newline = text.find('\n');
    // On a last line without a newline, find returns npos and substr takes all that remains.
    std::string_view raw = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++lineNumber;
    // Files with Windows line endings leave a carriage return here, which would otherwise end up
    // in the line's text.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // Steps already read are dropped, so a script with a bad line never yields a partial run. The
    // line number is captured by reference and is the one current at the call.
    auto fail = [&](const std::string& problem) {
      result.steps.clear();
      result.error = fileName + ":" + std::to_string(lineNumber) + ": " + problem;
      return result;
    };
    if (raw.find('\0') != std::string_view::npos) return fail("the line holds a NUL byte (is this a text file?)");
    const Words words = Split(raw);
    if (!words.error.empty()) return fail(words.error);
    if (words.words.empty()) {
      if (text.empty()) break;
      continue;
    }
    ScriptStep step;
    step.line = lineNumber;
    step.source = words.shown;
    if (const std::string problem = ParseStep(words, step); !problem.empty()) return fail(problem);
    result.steps.push_back(std::move(step));
    if (text.empty()) break;
  }
  // A file of blank lines and comments ends here. The message carries no line number because no
  // single line is at fault.
  if (result.steps.empty()) result.error = fileName + ": the script has no steps";
  return result;
}

ScriptParseResult LoadScript(const std::string& path) {
  // Binary mode hands the bytes over unchanged; ParseScript deals with line endings itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ScriptParseResult result;
    result.error = path + ": cannot be read: " + std::strerror(errno);
    return result;
  }
  std::ostringstream content;
  content << in.rdbuf();
  return ParseScript(content.str(), path);
}

}  // namespace Tolvek

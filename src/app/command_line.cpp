/*
 * Turns the argument list into a CommandLine, or into one error message. A tool word in first
 * place takes the rest of the arguments unread. Otherwise a single pass over the arguments fills
 * the options, with value-taking options consuming the argument after them, and checks on option
 * pairs follow once all of them are known. Parsing stops at the first error, so the options are
 * complete only when the error is empty.
 */
#include "app/command_line.h"

#include <charconv>

namespace Tolvek {
namespace {

// from_chars skips no blanks and stops at the first character that is not part of the number, so
// the test against the end refuses "12x", which stops at the x. Empty text and numbers too large
// for an int come back as an error code, and "-5" parses but fails the sign test.
bool ParseCount(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= 0;
}

}  // namespace

std::string CommandLineUsage() {
  return "usage: tumbledown [options]\n"
         "       tumbledown save dump [FILE]     print a save file as JSON (the main save by default)\n"
         "       tumbledown save check FILE      exit 0 when FILE is a valid save, 1 otherwise\n"
         "       tumbledown analytics report [--data-dir DIR]   levels, ads and purchases as recorded\n"
         "       tumbledown reminders [--data-dir DIR]          the reminders scheduled\n"
         "       tumbledown notify KEY           show the reminder KEY (run by the reminder's timer)\n"
         "options:\n"
         "  --headless           run without a window, a GPU or a sound card\n"
         "  --frames N           run N frames, then quit\n"
         "  --screenshot FILE    save frame N (--frames) or the first drawn frame as a PNG, then quit\n"
         "  --window WxH         the window's size (540x960 by default; 1920x1080 is landscape)\n"
         "  --data-dir DIR       keep saves, preferences and logs in DIR\n"
         "  --demo render        show the rendering test scene\n"
         "  --autoplay N         play N levels with their stored bomb placements (with --headless)\n"
         "  --autoplay-lose-first  with --autoplay: lose each level's first attempt with one bomb,\n"
         "                       take the lose popup's second chance, then win\n"
         "  --autoplay-spend     with --autoplay: before each level also spend the coins on the menu:\n"
         "                       the cheapest upgrade they pay (tapped on its card), then a random\n"
         "                       shop item when one is affordable\n"
         "  --script FILE        play the UI test script FILE, then quit: exit 0 when every step\n"
         "                       passed, 1 when one failed, 2 when the script cannot be read\n"
         "  --seed N             draw the random items (daily gift, shop) from seed N (N > 0)\n"
         "  --help               show this text\n";
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult result;
  CommandLine& options = result.options;
  // The tool words count only in first place: after an option, as in "--headless save", the word
  // falls through to the loop and is refused as an unknown option.
  if (!args.empty() && (args[0] == "save" || args[0] == "analytics" || args[0] == "reminders" || args[0] == "notify")) {
    auto& tool = args[0] == "save"        ? options.saveTool
                 : args[0] == "analytics" ? options.analyticsTool
                 : args[0] == "reminders" ? options.remindersTool
                                          : options.notifyTool;
    // The reference picks which optional gets filled. A bare "save" still sets it, to an empty
    // list, so the caller has to test for presence and not for content.
    tool = std::vector<std::string>(args.begin() + 1, args.end());
    return result;
  }
  // Returns a copy of the result with the message set, so each check can report and leave in one
  // statement.
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument and moves the loop's index past it, so it must be called once at
    // most per option. At the end of the list it returns nullptr and leaves the index alone. The
    // next argument is taken whatever it looks like, even with leading dashes.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) return nullptr;
      (void)what;
      return &args[++i];
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--autoplay-lose-first") {
      options.autoplayLoseFirst = true;
    } else if (arg == "--autoplay-spend") {
      options.autoplaySpend = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--seed") {
      const std::string* text = value("N");
      int seed = 0;
      // A missing value is tested first, which keeps the dereference valid, and shares the message
      // with a malformed or zero one, shown as empty quotes.
      if (!text || !ParseCount(*text, seed) || seed == 0) {
        return fail("--seed: '" + (text ? *text : std::string()) + "' is not a whole number above 0");
      }
      options.seed = seed;
    } else if (arg == "--frames" || arg == "--autoplay") {
      const std::string* text = value("N");
      int count = 0;
      if (!text) return fail(arg + " needs a number");
      if (!ParseCount(*text, count)) return fail(arg + ": '" + *text + "' is not a whole number of 0 or more");
      (arg == "--frames" ? options.frames : options.autoplay) = count;
    } else if (arg == "--window") {
      const std::string* text = value("WxH");
      int width = 0, height = 0;
      // Splits at the first x: "1920x1080" gives x = 4, then "1920" and "1080". With "800x600x2"
      // the second half is "600x2", which ParseCount refuses. Both limits are inclusive.
      const size_t x = text ? text->find('x') : std::string::npos;
      if (!text || x == std::string::npos || !ParseCount(text->substr(0, x), width) ||
          !ParseCount(text->substr(x + 1), height) || width < 160 || height < 160 || width > 8192 || height > 8192) {
        return fail("--window: '" + (text ? *text : std::string()) + "' is not a size WIDTHxHEIGHT from 160 to 8192");
      }
      options.window = std::pair{width, height};
    } else if (arg == "--screenshot" || arg == "--data-dir" || arg == "--demo" || arg == "--script") {
      const std::string* text = value("value");
      if (!text || text->empty()) return fail(arg + " needs a value");
      if (arg == "--screenshot") options.screenshot = *text;
      if (arg == "--data-dir") options.dataDir = *text;
      if (arg == "--script") options.script = *text;
      if (arg == "--demo") {
        if (*text != "render") return fail("--demo: unknown demo '" + *text + "' (known: render)");
        options.demo = *text;
      }
    } else {
      return fail("unknown option '" + arg + "'");
    }
  }
  // These checks wait until the loop is over so that the order of the options does not matter.
  // They test whether an option was given, not its value: "--autoplay 0" still requires
  // --headless.
  if (options.autoplay && !options.headless) return fail("--autoplay needs --headless");
  if (options.autoplayLoseFirst && !options.autoplay) return fail("--autoplay-lose-first needs --autoplay N");
  if (options.autoplaySpend && !options.autoplay) return fail("--autoplay-spend goes with --autoplay N");
  if (options.screenshot && options.headless) return fail("--screenshot needs a window (drop --headless)");
  if (options.script && (options.autoplay || options.demo)) return fail("--script plays the game: not with --autoplay or --demo");
  if (options.window && options.headless) return fail("--window needs a window (drop --headless)");
  if (options.script && options.screenshot) return fail("--script takes its pictures with screenshot steps: drop --screenshot");
  return result;
}

}  // namespace Tolvek

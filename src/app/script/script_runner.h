// Plays script steps (script.h) in the running game, one frame at a time, as a player would:
// taps, drags and keys go into engine::Input through the same calls the window uses for the
// mouse and the keyboard, so they reach the interface and the 3-D view through the event system,
// the UI manager's back key and the player controller exactly as real input does.
//
//   ScriptRunner runner(std::move(parsed.steps), {.out = &std::cout});
//   runtime.AddStage(engine::FramePhase::EndOfFrame, &runner);   // quits the runtime when done
//   ... run frames ...
//   runner.Stop("the game quit");   // when the run ended first
//   return runner.exitCode();
//
// It runs at the end of each frame: it looks at the scene as the frame left it and queues the
// input that the next frame applies. Each step is printed when it starts ("line 3: tap PLAY"),
// what it did follows indented, and the run ends with "script: N steps passed" or
// "script: failed at line L: REASON". Waits count game time (the frame times of the game's
// clock, paused with it), never wall-clock time; a step that outlasts its limit by two minutes of
// unscaled time (the game paused by an ad) fails. Main thread only; one runner at a time.
#pragma once

#include "app/script/script.h"
#include "platform/scene/frame_stage.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tolvek {

struct ScriptRunnerOptions {
  std::ostream* out = nullptr;  // nullptr: silent
  bool printSteps = true;       // the step lines and the closing line
  bool quitWhenDone = true;     // ask the runtime to quit once the last step passed or one failed
  // Saves a PNG of the next presented frame and calls `done(ok, error)` after. Empty: the run has
  // no window, and screenshot steps are noted and skipped.
  std::function<void(const std::string& path, std::function<void(bool, const std::string&)> done)> screenshot{};
  // The wallet's balance of a currency, nullopt for a currency the game does not know. Empty: the
  // running game's wallet.
  std::function<std::optional<uint64_t>(const std::string& name)> balance{};
};

class ScriptRunner final : public engine::FrameStage {
 public:
  ScriptRunner(std::vector<ScriptStep> steps, ScriptRunnerOptions options = {});
  ~ScriptRunner() override;
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  void RunStage(engine::FramePhase phase, engine::Runtime& runtime, float deltaSeconds) override;

  bool finished() const { return m_finished; }
  bool passed() const { return m_finished && m_failure.empty(); }
  int passedSteps() const { return m_passed; }
  // The failed step's line (0 for a step made in code) and why it failed.
  int failedLine() const { return m_failedLine; }
  const std::string& failure() const { return m_failure; }
  // The index of the step running now (the step count once finished).
  size_t currentStep() const { return m_index; }
  // 0 when every step passed, 1 otherwise (also when the run was stopped before the end).
  int exitCode() const { return passed() ? 0 : 1; }

  // Ends a run that has not finished (the game quit first): the step running now fails.
  void Stop(const std::string& why);

  class ActiveStep;

 private:
  void Finish(std::string failure);
  void Print(const std::string& line) const;

  std::vector<ScriptStep> m_steps;
  ScriptRunnerOptions m_options;
  size_t m_index = 0;
  std::unique_ptr<ActiveStep> m_active;
  StepClock m_clock;
  int m_passed = 0;
  bool m_finished = false;
  int m_failedLine = 0;
  std::string m_failure;
  engine::Runtime* m_runtime = nullptr;
};

}  // namespace Tolvek

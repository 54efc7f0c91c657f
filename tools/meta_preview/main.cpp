// The meta widgets on one screen, in a window, as the game builds them: the currency bar with a
// count running and its gain bubble up, the rival plates and tug-of-war bar, the level
// progression strip and the HUD's level gauge, over the interface's sky background.
//   td_meta_preview [--screenshot FILE --frames N] [--window WxH] [--no-vsync]
// Escape quits.
#include "config/game_assets.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "ui/meta/currency_bar_builder.h"
#include "ui/meta/meta_look.h"
#include "ui/meta/money_top_canvas.h"
#include "preview_scene.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/gl_canvas_renderer.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/component.h"
#include "platform/scene/runtime.h"
#include "platform/tween/tween_manager.h"
#include "platform/window/window_driver.h"
#include "ui/framework/ui_services.h"

#include <cstdio>
#include <string>

namespace {

// Asks the runtime to quit in the frame the Back key goes down, so that Run returns and main
// reaches its clean-up.
class QuitOnBack : public engine::ComponentBase<QuitOnBack> {
 protected:
  void Update() override {
    if (engine::Input::GetKeyDown(engine::KeyCode::Back)) engine::Runtime::Get().RequestQuit();
  }
};

// Returns 2 so that main can pass it straight on as the exit code; a window that fails to open
// gives 1 instead.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "td_meta_preview: %s\nusage: td_meta_preview [--screenshot FILE --frames N] [--window WxH] "
                       "[--no-vsync]\n", problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  engine::WindowSettings settings;
  settings.title = "Tumbledown meta widgets";
  for (int i = 1; i < argc; ++i) {
    std::string error;
    // The window options are the only ones here, so an argument the parser does not know is an
    // error. The `continue` inside the switch moves on to the next argument.
    switch (engine::ParseWindowArgument(argc, argv, i, settings, error)) {
      case engine::WindowArgument::Consumed:
        continue;
      case engine::WindowArgument::Error:
        return Usage(error);
      case engine::WindowArgument::NotMine:
        return Usage(std::string("unknown argument '") + argv[i] + "'");
    }
  }

  // Declared first and so destroyed last: the window, the stages and the data below go away while
  // the runtime still exists.
  engine::Runtime runtime;
  engine::WindowDriver window(settings);
  std::string error;
  if (!window.Open(&error)) {
    engine::log::Error("{}", error);
    return 1;
  }
  engine::TweenManager tweens(runtime);
  engine::InputStage input;
  engine::ui::UiInputStage uiInput;
  engine::ui::CanvasRenderStage canvasStage;
  canvasStage.EnableGpu();
  runtime.AddStage(engine::FramePhase::Input, &input);
  runtime.AddStage(engine::FramePhase::Input, &uiInput);
  runtime.AddStage(engine::FramePhase::RenderInterface, &canvasStage);

  Tolvek::GameConfig config;
  Tolvek::GameAssets assets;
  Tolvek::GameDatas datas;
  engine::Event<const std::string&, uint64_t> onCurrencyChange;
  // Holds plain pointers to the locals above, so those have to live until Clear at the end. Set
  // comes before LoadScene so that the services are in place when the widgets are built.
  Tolvek::UIServices services;
  services.config = &config;
  services.assets = &assets;
  services.datas = &datas;
  services.onCurrencyChange = &onCurrencyChange;
  Tolvek::UIServices::Set(services);

  runtime.RegisterScene("MetaPreview", [&](engine::Scene& scene) {
    Tolvek::BuildMetaPreview(scene, assets, datas, onCurrencyChange);
    scene.CreateNode("Quit")->AddComponent<QuitOnBack>();
  });
  runtime.LoadScene("MetaPreview");

  const int code = window.Run(runtime);
  // The preview scene is left first, then the canvas renderer is released while the window object
  // still exists.
  runtime.LoadEmptyScene("Empty");
  canvasStage.renderer().Release();
  // The runtime was given the addresses of these stages and outlives them, so they are taken out
  // before main's locals are destroyed.
  runtime.RemoveStage(engine::FramePhase::RenderInterface, &canvasStage);
  runtime.RemoveStage(engine::FramePhase::Input, &uiInput);
  runtime.RemoveStage(engine::FramePhase::Input, &input);
  Tolvek::UIServices::Clear();
  return code;
}

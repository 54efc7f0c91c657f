// Builds the currency bar and its counters in code, in the look of the game's interface: a dark
// translucent rounded pill with the currency icon overlapping its left end and a bold outlined
// number, a white gain bubble under the main counter. Laid out for the 1080x1920 reference
// canvas (the canvas scales it for other screens).
//
//   MoneyTopCanvas (MoneyTopCanvas)              stretched over the canvas
//     LeftColumn (VerticalLayoutGroup)           top left: one counter per main currency
//     RightGroup (CanvasGroup, container mover)  top right, slides in from the right edge
//       RightColumn (VerticalLayoutGroup)        one counter per secondary currency
//     Templates (inactive)                       MainCurrencyCounter, SecondaryCurrencyCounter
//
//   <Currency>_Currency_Counter (CurrencyCounter, LayoutElement)
//     Body (CanvasGroup)                          what moves and fades when shown / hidden
//       ShakeParent
//         Pill, Icon (IconOutline, IconImage), Amount (Text)
//       Gain (CurrencyCounterGain)               main counters only
//         Spike, Bubble (GainText)
#pragma once

#include "ui/meta/currency_counter.h"
#include "ui/meta/money_top_canvas.h"

#include <string>

namespace Tolvek {

struct CurrencyCounterStyle {
  glm::vec2 size{400.0f, 104.0f};
  float fontSize = 56.0f;
  bool withGainBubble = true;
  // Main counters slide up out of the screen and fade; secondary ones grow into their column.
  bool lootApparition = false;
  glm::vec2 hiddenOffset{0.0f, 240.0f};
};

// One counter node (active unless the parent is not); its icon is set by SetType.
CurrencyCounter* CreateCurrencyCounter(engine::Node& parent, const std::string& name,
                                       const CurrencyCounterStyle& style = {});

struct MoneyTopCanvasStyle {
  glm::vec2 leftColumnPosition{40.0f, -44.0f};    // from the canvas's top-left corner
  glm::vec2 rightColumnPosition{-40.0f, -200.0f};  // from the top-right corner, below a corner button
  float spacing = 18.0f;
};

// The whole bar under the canvas root. Register it with the scene's UI manager (AddTopCanvas)
// and show it with ShowTopCanvas; its counters appear once the player data is initialised.
MoneyTopCanvas* CreateMoneyTopCanvas(engine::Node& canvasRoot, const std::string& name = "MoneyTopCanvas",
                                     const MoneyTopCanvasStyle& style = {});

}  // namespace Tolvek

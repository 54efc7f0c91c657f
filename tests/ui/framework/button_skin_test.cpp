// The push button skin's colours and veil: presets by button type, re-colouring on a type
// change, the veil rules with and without the colour-adjust group, and the error lines.
#include "config/game_assets.h"
#include "platform/canvas/ui_builder.h"
#include "support/log_lines.h"
#include "ui/framework/btn_color_changer.h"
#include "ui/framework/push_button_builder.h"
#include "ui/framework/ui_look.h"
#include "ui/support/ui_env.h"

#include <gtest/gtest.h>

namespace uitest {
namespace {

using testsupport::LogLines;

// Builds a small catalogue of colour presets and checks which of its colours the parts of a push
// button take on, first as the button type changes and then as the button is veiled. The fixture
// hands the catalogue to the test environment and puts a canvas node in its scene, and the tests
// create buttons or bare skin nodes under that canvas. Expected face colours are looked up in the
// same catalogue, so a preset can change its colours without the tests being edited. The veil is
// driven on a hand-assembled skin to reach each rule, and once more through a built button.
std::shared_ptr<ButtonColorPreset> Preset(const std::string& name, uint32_t main, uint32_t light) {
  auto preset = std::make_shared<ButtonColorPreset>();
  preset->name = name;
  preset->mainColor = look::Hex(main);
  // This is the colour the tests expect on a button's face, so it has to differ between presets
  // for a wrong choice to show.
  preset->lightColor0 = look::Hex(light);
  preset->lightColor2 = look::Hex(0xFFFFFF);
  preset->darkColor2 = look::Darker(look::Hex(main), 0.5f);
  preset->titleColor = look::Hex(0xFFFFFF);
  preset->btnOutlineColor = look::Darker(look::Hex(main), 0.3f);
  return preset;
}

GameAssets PresetCatalogue() {
  GameAssets assets = testsupport::CoinCatalogue();
  // One veil preset is shared by the four colour presets and is also listed under its own name.
  // Its own veil link stays unset.
  auto veil = Preset("BlackVeil", 0x8A8F99, 0x9FA3AB);
  assets.buttonColorPresets.push_back(veil);
  // std::tuple deduces const char* from each name whatever its length, so the four entries have
  // one type, which a braced range needs.
  for (auto [name, main, light] : {std::tuple{"Blue", 0x3D9BF5u, 0x60ADF7u}, std::tuple{"Green", 0x2FB344u, 0x4CD964u},
                                   std::tuple{"Red", 0xE53E3Eu, 0xF06060u}, std::tuple{"Yellow", 0xFFC93Cu, 0xFFD966u}}) {
    auto preset = Preset(name, main, light);
    preset->blackVeilColorPreset = veil;
    assets.buttonColorPresets.push_back(preset);
  }
  return assets;
}

class ButtonSkinTest : public ::testing::Test {
 protected:
  // The catalogue goes in while the environment is constructed, so it is in place before SetUp or
  // a test body creates a button.
  ButtonSkinTest() : env({}, PresetCatalogue()) {}
  void SetUp() override { root = engine::ui::CreateCanvasNode(env.scene(), "UI"); }
  static engine::ui::Graphic& Face(PushButton& button) {
    // Relies on the built skin keeping these three node names and a Graphic on the last one.
    return *button.node().Find("Skin/Graphic/Face")->GetComponent<engine::ui::Graphic>();
  }
  glm::vec4 Light0(const char* preset) { return env.assets.GetButtonColorPreset(preset)->lightColor0; }

  UIEnv env;
  engine::Node* root = nullptr;
};

TEST_F(ButtonSkinTest, EachButtonTypeWearsItsPresetAndWritingTheTypeRecolours) {
  struct Case {
    ButtonType type;
    const char* preset;
  };
  const Case cases[] = {{ButtonType::CallToAction, "Green"},
                        {ButtonType::Standard, "Blue"},
                        {ButtonType::RV, "Yellow"},
                        {ButtonType::Negative, "Red"}};
  PushButtonStyle style;
  style.buttonType = ButtonType::Standard;
  // The button starts as Standard and the first row asks for CallToAction, so even the first pass
  // is a real change of type.
  PushButton* button = CreatePushButton(*root, "Play", {0, 0}, {400, 160}, "PLAY", style);
  env.Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    // No frame runs between this call and the checks, so the recolouring has to happen inside the
    // call itself.
    button->SetButtonType(c.type);
    EXPECT_EQ(Face(*button).color(), Light0(c.preset));
    EXPECT_EQ(button->Skin()->colorChanger()->m_colorPresetName, c.preset);
  }
}

// These buttons are given a palette colour and no button type, so the preset has to be worked out
// from the colour.
TEST_F(ButtonSkinTest, APaletteColourPicksTheClosestPresetSoLookButtonsWearPresetsToo) {
  PushButton* leaf = look::Button(*root, "Go", {0.5f, 0.5f}, {0, 0}, {300, 140}, "GO", look::Hex(look::kLeaf));
  PushButton* red = look::Button(*root, "No", {0.5f, 0.5f}, {0, 200}, {300, 140}, "NO", look::Hex(look::kRed));
  env.Frames(1);
  EXPECT_EQ(Face(*leaf).color(), Light0("Green"));
  EXPECT_EQ(Face(*red).color(), Light0("Red"));
  auto* gloss = leaf->node().Find("Skin/Graphic/Face/Gloss")->GetComponent<engine::ui::Graphic>();
  EXPECT_FLOAT_EQ(gloss->color().a, 0.22f) << "a graphic preserving its alpha keeps its authored opacity";
  EXPECT_EQ(glm::vec3(gloss->color()), glm::vec3(1.0f));
}

TEST_F(ButtonSkinTest, VeilColoursWithoutAVeilPresetTurnWhiteAndSayWhy) {
  LogLines log;
  // Preset() leaves the veil link empty and only PresetCatalogue fills it in, which makes this the
  // preset without a veil.
  auto lone = Preset("Lone", 0x123456, 0x234567);
  engine::Node* node = engine::ui::CreateStretchedNode(*root, "Veiled");
  auto* image = node->AddComponent<TolvekImage>();
  auto* changer = node->AddComponent<BtnGraphicColorChanger>();
  changer->m_img = image;
  changer->m_isBlackVeil = true;
  changer->ChangeColorPreset(lone);
  EXPECT_EQ(image->color(), glm::vec4(1.0f));
  EXPECT_EQ(log.Count(LogLines::Level::Error, "No blackVeil Preset in the scriptable Lone"), 1);
}

TEST_F(ButtonSkinTest, AMissingGraphicChangerIsReportedAndSkipped) {
  PushButton* button = CreatePushButton(*root, "Shop", {0, 0}, {400, 160}, "SHOP");
  env.Frames(1);
  BtnColorChanger* colors = button->Skin()->colorChanger();
  // The empty entry goes in front of the working ones; at the end of the list it could not show
  // that the loop carries on past it.
  colors->m_btnGraphicColorChangers.insert(colors->m_btnGraphicColorChangers.begin(),
                                          engine::Ref<BtnGraphicColorChanger>());
  // Recording starts after the button is built, so the exact counts cover only what the type
  // change writes.
  LogLines log;
  button->SetButtonType(ButtonType::Negative);
  EXPECT_EQ(log.Count(LogLines::Level::Error, "missing a grahic Color changer in list GO : Shop"), 1);
  EXPECT_EQ(log.Count(LogLines::Level::Info, "PUSHBTN SKIN : UpdateColors on Shop"), 1);
  EXPECT_EQ(Face(*button).color(), Light0("Red")) << "the others are still coloured";
}

// The veil rules: through the group when it is asked for and set, else by veil nodes.
TEST_F(ButtonSkinTest, TheVeilGreysThroughTheGroupOrShowsTheVeilNodes) {
  struct Case {
    const char* name;
    bool useGroup;
    bool groupSet;
    bool disableActiveNodes;
  };
  // In the second row the group is wanted but not set, so viaGroup is false: the face keeps its
  // colour, the veil node appears and the active node is hidden.
  const Case cases[] = {{"group", true, true, false},
                        {"group asked for but missing: veil nodes", true, false, true},
                        {"veil nodes, active nodes kept", false, true, false},
                        {"veil nodes, active nodes hidden", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Node* skinNode = engine::ui::CreateStretchedNode(*root, "Skin");
    engine::Node* graphic = engine::ui::CreateStretchedNode(*skinNode, "Graphic");
    auto* face = graphic->CreateChild("Face")->AddComponent<TolvekImage>();
    auto* group = graphic->AddComponent<TolvekCanvasGroup>();
    // The group only reaches images it has listed, so this has to follow the creation of the face.
    group->FindAllChildImages();
    engine::Node* veilNode = skinNode->CreateChild("Veil");
    veilNode->SetActive(false);  // as authored: hidden until needed
    engine::Node* activeNode = skinNode->CreateChild("Active");
    auto* skin = skinNode->AddComponent<PushButtonSkin>();
    skin->m_blackVeilUseTolvekCanvas = c.useGroup;
    if (c.groupSet) skin->m_blackVeilCanvas = group;
    skin->m_blackVeilGOArray.emplace_back(veilNode);
    skin->m_activeGOArray.emplace_back(activeNode);
    skin->m_disableActiveGOArrayWhenBV = c.disableActiveNodes;
    const bool viaGroup = c.useGroup && c.groupSet;

    // The argument says whether the button is usable, not whether it is veiled: false puts the
    // veil on and true takes it off.
    skin->UpdateBlackVeil(false);
    EXPECT_TRUE(skin->IsVeiled());
    EXPECT_EQ(face->grayscale(), viaGroup ? 1.0f : 0.0f);
    EXPECT_EQ(veilNode->activeSelf(), !viaGroup);
    EXPECT_EQ(activeNode->activeSelf(), viaGroup || !c.disableActiveNodes);

    skin->UpdateBlackVeil(true);
    EXPECT_FALSE(skin->IsVeiled());
    EXPECT_EQ(face->grayscale(), 0.0f);
    // Comparing the whole adjustment also catches a brightness change left behind, which the grey
    // scale check alone would miss.
    EXPECT_EQ(face->colorAdjust(), engine::ui::ColorAdjust{}) << "no shift left from the veil";
    EXPECT_FALSE(veilNode->activeSelf());
    EXPECT_TRUE(activeNode->activeSelf());
    // The skin is removed and a frame run before the next row builds its own under the same root,
    // so each row starts from fresh nodes.
    engine::Destroy(skinNode);
    env.Frames(1);
  }
}

TEST_F(ButtonSkinTest, ANonInteractableBuiltButtonIsGreyedAndComesBack) {
  PushButton* button = CreatePushButton(*root, "Play", {0, 0}, {400, 160}, "PLAY");
  env.Frames(1);
  // The helper returns the base Graphic and static_cast checks nothing at run time, so the builder
  // must make the face a TolvekImage.
  auto& face = static_cast<TolvekImage&>(Face(*button));
  button->SetIsInteractable(false);
  EXPECT_EQ(face.grayscale(), 1.0f);
  EXPECT_FLOAT_EQ(face.value(), 0.8f);
  button->SetIsInteractable(true);
  EXPECT_EQ(face.grayscale(), 0.0f);
  EXPECT_EQ(face.value(), 1.0f);
}

}  // namespace
}  // namespace uitest

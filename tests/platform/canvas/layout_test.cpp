// Horizontal and vertical layout groups: sizes from min / preferred / flexible, padding,
// spacing, alignment, force-expand and fitters.
#include "canvas_fixture.h"
#include "platform/canvas/layout.h"

using namespace engine::ui;
using canvastest::CanvasFixture;

namespace {

// Checks how layout groups place and size their children. Most cases are rows of a table: a helper
// builds a group with the given children, lets the canvas lay it out and reports each child as a
// start and a size along the layout axis, so rows and columns share one kind of expectation. The
// remaining tests build their trees by hand for what the table does not cover: the cross axis,
// ignored children, nested groups with a fitter, and text whose height depends on its width.
struct ChildSizes {
  // -1 leaves a value unset: a child of {-1, 100, -1} gets its preferred 100 and claims no share
  // of the surplus.
  float min = -1, preferred = -1, flexible = -1;
};

// Each call adds a new group under the same root and leaves the earlier ones there. Results are
// measured from the group's own edge, so the leftovers do not affect them.
class LayoutGroups : public CanvasFixture {
 protected:
  // A 400 x 100 row (or column) with the given children; returns the children's local rects
  // as (left edge, width) along the layout axis, relative to the group's left/top edge.
  std::vector<glm::vec2> Arrange(bool vertical, float length, const std::vector<ChildSizes>& sizes, Padding padding,
                                 float spacing, bool forceExpand, TextAnchor alignment, bool controlSize = true) {
    // The length applies to the layout axis; the other side is fixed at 100.
    engine::Node* group = CreateUiNode(*root, "Group", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0},
                                       vertical ? glm::vec2(100, length) : glm::vec2(length, 100));
    // The two branches create different types, so one is cast to the common base to give the
    // expression a single type.
    HorizontalOrVerticalLayoutGroup* layout = vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(
                                                             group->AddComponent<VerticalLayoutGroup>())
                                                       : group->AddComponent<HorizontalLayoutGroup>();
    layout->SetPadding(padding);
    layout->SetSpacing(spacing);
    layout->SetChildAlignment(alignment);
    // Expansion and size control are set alike for both directions, so the same arguments serve a
    // row and a column.
    layout->SetChildForceExpandWidth(forceExpand);
    layout->SetChildForceExpandHeight(forceExpand);
    layout->SetChildControlWidth(controlSize);
    layout->SetChildControlHeight(controlSize);
    std::vector<engine::Node*> children;
    for (const ChildSizes& sizing : sizes) {
      // The size of 30 x 30 is only a start; a group that controls sizes overwrites it.
      engine::Node* child = CreateUiNode(*group, "Child", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {30, 30});
      auto* element = child->AddComponent<LayoutElement>();
      if (vertical) {
        element->SetMinHeight(sizing.min);
        element->SetPreferredHeight(sizing.preferred);
        element->SetFlexibleHeight(sizing.flexible);
      } else {
        element->SetMinWidth(sizing.min);
        element->SetPreferredWidth(sizing.preferred);
        element->SetFlexibleWidth(sizing.flexible);
      }
      children.push_back(child);
    }
    // Positions and sizes are settled by this update, so the rectangles must not be read before
    // it.
    canvas->ForceUpdate();
    const Rect own = RT(group).cachedRect();
    std::vector<glm::vec2> out;
    for (engine::Node* child : children) {
      const Rect r = RT(child).cachedRect();
      const glm::vec2 p{child->localPosition()};
      if (vertical) {
        // y points up but a column fills downward, so the distance is taken between the two top
        // edges. In a column of 400 with top padding 15, a child of 80 has its top at 185, and 200
        // - 185 gives 15.
        out.push_back({own.max().y - (p.y + r.max().y), r.height});  // distance from the top
      } else {
        // A child's rectangle is relative to its own pivot, so the position is added to reach its
        // left edge. For a child of 100 at the start of a row of 400 that is -150 - 50 + 200 = 0.
        out.push_back({p.x + r.x - own.x, r.width});
      }
    }
    return out;
  }
};

TEST_F(LayoutGroups, ChildPlacementAlongTheAxis) {
  // Padding is given as left, right, top, bottom. Expected starts count from the left edge in rows
  // and from the top edge in columns.
  struct Case {
    const char* name;
    bool vertical;
    float length;
    std::vector<ChildSizes> children;
    Padding padding;
    float spacing;
    bool forceExpand;
    TextAnchor alignment;
    std::vector<glm::vec2> expected;  // (start, size)
  };
  // Some traced results: spacing puts the second child at 10 + 100 + 20 = 130. Weights 1 and 3
  // split a surplus of 200 into 50 and 150, giving 150 and 250. Force expand halves a surplus of
  // 250, adding 125 to each child. A length of 150 lies halfway between the minimum total of 100
  // and the preferred 200, so each child gets 75. At 60 the minimums of 50 still hold, and the
  // children run 40 past the end.
  const Case cases[] = {
      {"preferred sizes, no surplus sharing, left aligned", false, 400, {{-1, 100, -1}, {-1, 50, -1}}, {}, 0, false,
       TextAnchor::UpperLeft, {{0, 100}, {100, 50}}},
      {"spacing and padding", false, 400, {{-1, 100, -1}, {-1, 50, -1}}, {10, 0, 0, 0}, 20, false,
       TextAnchor::UpperLeft, {{10, 100}, {130, 50}}},
      {"centre alignment shares the surplus on both sides", false, 400, {{-1, 100, -1}, {-1, 100, -1}}, {}, 0, false,
       TextAnchor::MiddleCenter, {{100, 100}, {200, 100}}},
      {"right alignment", false, 400, {{-1, 100, -1}}, {0, 10, 0, 0}, 0, false, TextAnchor::UpperRight,
       {{290, 100}}},
      {"flexible child takes the surplus", false, 400, {{-1, 100, -1}, {-1, 100, 1}}, {}, 0, false,
       TextAnchor::UpperLeft, {{0, 100}, {100, 300}}},
      {"flexible weights split the surplus", false, 400, {{-1, 100, 1}, {-1, 100, 3}}, {}, 0, false,
       TextAnchor::UpperLeft, {{0, 150}, {150, 250}}},
      {"force expand shares equally", false, 400, {{-1, 100, -1}, {-1, 50, -1}}, {}, 0, true, TextAnchor::UpperLeft,
       {{0, 225}, {225, 175}}},
      {"too small: between minimum and preferred", false, 150, {{50, 100, -1}, {50, 100, -1}}, {}, 0, false,
       TextAnchor::UpperLeft, {{0, 75}, {75, 75}}},
      {"smaller than every minimum: minimums overflow", false, 60, {{50, 100, -1}, {50, 100, -1}}, {}, 0, false,
       TextAnchor::UpperLeft, {{0, 50}, {50, 50}}},
      {"vertical from the top with padding", true, 400, {{-1, 80, -1}, {-1, 40, -1}}, {0, 0, 15, 0}, 5, false,
       TextAnchor::UpperLeft, {{15, 80}, {100, 40}}},
      {"vertical bottom alignment", true, 400, {{-1, 100, -1}}, {}, 0, false, TextAnchor::LowerLeft, {{300, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto placed = Arrange(c.vertical, c.length, c.children, c.padding, c.spacing, c.forceExpand, c.alignment);
    // This stops the test on a wrong count, before the loop below indexes both lists together.
    ASSERT_EQ(placed.size(), c.expected.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_NEAR(placed[i].x, c.expected[i].x, 1e-3f) << "child " << i;
      EXPECT_NEAR(placed[i].y, c.expected[i].y, 1e-3f) << "child " << i;
    }
  }
}

TEST_F(LayoutGroups, CrossAxisFillsOrAlignsAndIgnoredChildrenStayPut) {
  engine::Node* row = CreateUiNode(*root, "Row", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {300, 120});
  auto* layout = row->AddComponent<HorizontalLayoutGroup>();
  // 10 above and 10 below leave 100 of the row's 120 as inner height.
  layout->SetPadding({0, 0, 10, 10});
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(false);
  layout->SetChildAlignment(TextAnchor::MiddleLeft);
  engine::Node* a = CreateUiNode(*row, "A");
  auto* element = a->AddComponent<LayoutElement>();
  element->SetPreferredWidth(50);
  element->SetPreferredHeight(40);
  engine::Node* ignored = CreateUiNode(*row, "Ignored", glm::vec2(0.5f), glm::vec2(0.5f), {70, 0}, {10, 10});
  // The ignored child must keep its place at (70, 0) and also take no room between A and B.
  ignored->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
  engine::Node* b = CreateUiNode(*row, "B");
  b->AddComponent<LayoutElement>()->SetFlexibleHeight(1);
  canvas->ForceUpdate();
  EXPECT_FLOAT_EQ(RT(a).cachedRect().height, 40.0f);
  EXPECT_FLOAT_EQ(a->localPosition().y, 0.0f);  // centred vertically
  // B sets no preferred height; its flexible weight alone stretches it across the inner height,
  // while A keeps 40 and is aligned.
  EXPECT_FLOAT_EQ(RT(b).cachedRect().height, 100.0f);  // flexible: the full inner height
  EXPECT_EQ(glm::vec2(ignored->localPosition()), glm::vec2(70, 0));
  // The left edge of the 300 wide row is at -150, and A takes 50. The ignored child's width of 10
  // would show here if it were counted.
  EXPECT_FLOAT_EQ(b->localPosition().x + RT(b).cachedRect().x, -150.0f + 50.0f);  // right after A
}

TEST_F(LayoutGroups, NestedGroupsAndFitterUseChildrenSizes) {
  engine::Node* column = CreateUiNode(*root, "Column", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {10, 10});
  auto* layout = column->AddComponent<VerticalLayoutGroup>();
  layout->SetPadding({5, 5, 5, 5});
  layout->SetSpacing(10);
  layout->SetChildForceExpandHeight(false);
  // The column starts at 10 x 10, far too small, so its final size can only come from the fitter.
  auto* fitter = column->AddComponent<ContentSizeFitter>();
  fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 3; ++i) {
    engine::Node* row = CreateUiNode(*column, "Row");
    row->AddComponent<HorizontalLayoutGroup>()->SetSpacing(4);
    for (int k = 0; k < 2; ++k) {
      auto* cell = CreateUiNode(*row, "Cell")->AddComponent<LayoutElement>();
      // Cells are 20, 30 and 40 wide from row to row, so the last row decides the column's width.
      cell->SetPreferredWidth(20.0f + 10.0f * i);
      cell->SetPreferredHeight(30);
    }
  }
  // Sizes have to travel upward through two levels, from cells to rows to column, within this one
  // update.
  canvas->ForceUpdate();
  // Widest row: 2 * 40 + 4; three rows of 30 with two gaps of 10; padding 5 all round.
  EXPECT_FLOAT_EQ(RT(column).cachedRect().width, 84.0f + 10.0f);
  EXPECT_FLOAT_EQ(RT(column).cachedRect().height, 90.0f + 20.0f + 10.0f);
}

TEST_F(LayoutGroups, WrappedTextAsksForHeightAtItsLaidOutWidth) {
  engine::Node* column = CreateUiNode(*root, "Column", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {200, 10});
  column->AddComponent<VerticalLayoutGroup>()->SetChildForceExpandHeight(false);
  // Only the height is fitted, so the width of 200 stays fixed and determines where the text
  // wraps.
  column->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  engine::Node* label = CreateUiNode(*column, "Label");
  Text* text = AddText(*label, "one two three four five six seven eight nine ten", 30, glm::vec4(1));
  canvas->ForceUpdate();
  const float wrappedHeight = RT(label).cachedRect().height;
  EXPECT_FLOAT_EQ(RT(label).cachedRect().width, 200.0f);
  EXPECT_GT(wrappedHeight, 3.0f * 30.0f);  // several lines at 200 wide
  // The label is the only child and there is no padding, so both heights must agree. The height
  // therefore has to be asked for after the width is known.
  EXPECT_FLOAT_EQ(RT(column).cachedRect().height, wrappedHeight);
  text->SetWrap(false);
  // A plain update is enough: turning wrapping off must itself mark the layout as changed.
  canvas->Update();
  // The limit is 72, well under the 90 that the wrapped text exceeded.
  EXPECT_LT(RT(label).cachedRect().height, 2.0f * 30.0f * 1.2f);  // one line
}

}  // namespace

/*
 * Checks three containers: a dictionary saved as parallel key and value lists, a list wrapper that
 * reports changes, and a pool that recycles nodes. The dictionary fills its two lists in
 * OnBeforeSerialize and rebuilds itself from them in OnAfterDeserialize, so each must run between
 * changing one form and reading the other. The list's event is shared across element types, so
 * changes are counted as differences. A pool fills when its node wakes, and its elements then move
 * between an available and an active list.
 */
#include "data/observed_list.h"
#include "data/pool.h"
#include "data/saved_datas.h"

#include "platform/scene/runtime.h"

#include <gtest/gtest.h>

namespace Tolvek {
namespace {

TEST(SerializableDictionary, WrittenAndReadBackKeepsPairsAndOrder) {
  CurrenciesSaves written;
  written.Add("Gem", 2);
  written.Add("Coin", 1);
  written.Add("Star", 3);
  written.Remove("Coin");
  // Indexing a key that is absent adds it. Ruby goes to the end and not into the place Coin left,
  // so the order is Gem, Star, Ruby.
  written["Ruby"] = 4;
  written.OnBeforeSerialize();
  EXPECT_EQ(written.keys, (std::vector<std::string>{"Gem", "Star", "Ruby"}));
  EXPECT_EQ(written.values, (std::vector<std::uint64_t>{2, 3, 4}));

  CurrenciesSaves read;
  read["Stale"] = 9;
  read.keys = written.keys;
  read.values = written.values;
  read.OnAfterDeserialize();
  EXPECT_EQ(read, written);
  EXPECT_FALSE(read.ContainsKey("Stale")) << "reading starts from an empty dictionary";
  EXPECT_EQ(read.At("Star"), 3u);
}

TEST(SerializableDictionary, ListsThatDisagreeFailTheRead) {
  UnlockableDictionaryIndex_ClaimCount counts;
  counts.keys = {1, 2};
  counts.values = {5};
  try {
    counts.OnAfterDeserialize();
    FAIL() << "no error";
  } catch (const DeserializationError& error) {
    EXPECT_STREQ(error.what(),
                 "UnlockableDictionaryIndex_ClaimCount: 2 keys and 1 values after deserialization. Something may "
                 "not be serializable. (Int32, Int32)");
  }
  // The lengths agree now, but the key 3 comes twice. The read stores 3 with 1, then fails on the
  // second 3 without undoing the first.
  counts.keys = {3, 3};
  counts.values = {1, 2};
  EXPECT_THROW(counts.OnAfterDeserialize(), DeserializationError);
  EXPECT_THROW(counts.Add(3, 1), std::invalid_argument) << "the first 3 went in before the error";
  EXPECT_NO_THROW(counts.Add(4, 1));
}

// Counts the class-wide change event while alive.
struct ListEvents {
  int count = 0;
  // Declared after count, so count exists before the handler can run. The handler holds this, so
  // an instance must stay where it was built.
  engine::Subscription subscription = ObservedListEvents::OnObservedListUpdated.Subscribe([this] { ++count; });
};

TEST(ObservedList, EveryChangeRaisesTheSharedEventAndReadsDoNot) {
  std::vector<int> backing{1, 2, 3};
  ObservedList<int> list(backing);
  ObservedList<std::string> other;
  ListEvents events;

  struct Change {
    const char* what;
    std::function<void()> run;
  };
  // The rows depend on their order, as each works on what the earlier ones left. From 1 2 3 the
  // list becomes 10 2 3 4 7 8 after AddRange and 5 6 2 3 4 7 8 after RemoveRange; RemoveAll then
  // takes 7 and 8.
  const Change changes[] = {
      {"Add", [&] { list.Add(4); }},
      {"Insert", [&] { list.Insert(0, 0); }},
      {"indexer write", [&] { list.Set(1, 10); }},
      {"Remove of a missing element", [&] { EXPECT_FALSE(list.Remove(99)); }},
      {"RemoveAt", [&] { list.RemoveAt(0); }},
      {"AddRange", [&] { list.AddRange({7, 8}); }},
      {"InsertRange", [&] { list.InsertRange(1, {5, 6}); }},
      {"RemoveRange", [&] { list.RemoveRange(0, 1); }},
      {"RemoveAll", [&] { EXPECT_EQ(list.RemoveAll([](const int& v) { return v > 6; }), 2u); }},
      {"another element type", [&] { other.Add("x"); }},
      {"Clear", [&] { other.Clear(); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const int before = events.count;
    change.run();
    // One event per call, even when a range changes several elements or when Remove finds nothing.
    EXPECT_EQ(events.count, before + 1);
  }
  EXPECT_EQ(backing, (std::vector<int>{5, 6, 2, 3, 4})) << "the wrapped list itself changed";

  const int before = events.count;
  std::vector<int> copy(6, 0);
  list.CopyTo(copy, 1);
  EXPECT_EQ(copy, (std::vector<int>{0, 5, 6, 2, 3, 4}));
  EXPECT_TRUE(list.Contains(3));
  EXPECT_EQ(list.IndexOf(4), 4);
  EXPECT_EQ(list.IndexOf(42), -1);
  EXPECT_EQ(list[0], 5);
  EXPECT_EQ(list.Count(), 5u);
  EXPECT_FALSE(list.IsReadOnly());
  int sum = 0;
  for (int value : list) sum += value;
  EXPECT_EQ(sum, 20);
  EXPECT_EQ(events.count, before);
}

TEST(ObservedList, CopyFromListWrapsACopy) {
  std::vector<int> source{1, 2};
  ObservedList<int> list(source);
  // Until this call the list wraps source itself; from here on it holds its own copy, so the added
  // 3 stays out of source.
  list.CopyFromList(source);
  list.Add(3);
  EXPECT_EQ(source, (std::vector<int>{1, 2}));
  EXPECT_EQ(list.list(), (std::vector<int>{1, 2, 3}));
}

// A pooled element that records its notifications.
class Pooled : public engine::ComponentBase<Pooled>, public IPooledElement {
 public:
  // A new element is put in the pool when it is created, so its count is already 1 before anyone
  // takes it.
  void OnElementWasPutInPool() override { ++putCount; }
  void OnElementWasTakenFromPool() override { ++takenCount; }
  int putCount = 0;
  int takenCount = 0;
};

class TestPool : public Pool<Pooled, TestPool> {};

class PoolTest : public ::testing::Test {
 protected:
  PoolTest() : m_scene(m_runtime.LoadEmptyScene("PoolTest")) {
    m_template = std::make_unique<engine::Node>("Pooled");
    m_template->AddComponent<Pooled>();
  }

  // The pool on an inactive node, so its settings are in place before it wakes.
  TestPool* CreatePool(int startSize, bool autoResize, int resizeAmount = 10) {
    engine::Node* node = m_scene.CreateNode("Pool");
    node->SetActive(false);
    auto* pool = node->AddComponent<TestPool>();
    pool->m_poolPrefab = m_template.get();
    pool->m_poolStartSize = startSize;
    pool->m_autoResize = autoResize;
    pool->m_autoResizeAmount = resizeAmount;
    // The node is still inactive: a test has to activate it, and that fills the pool to its start
    // size.
    return pool;
  }

  // Declared before m_scene, which the constructor binds to a scene made by this runtime.
  engine::Runtime m_runtime;
  engine::Scene& m_scene;
  std::unique_ptr<engine::Node> m_template;
};

TEST_F(PoolTest, GrowsToItsStartSizeCountingElementsAlreadyThere) {
  TestPool* pool = CreatePool(20, true);
  pool->IncreasePool(3);
  pool->node().SetActive(true);
  EXPECT_EQ(pool->availableElements().size(), 20u) << "3 already there, grew by 17";
  EXPECT_EQ(TestPool::instance(), pool);
  for (Pooled* element : pool->availableElements()) {
    EXPECT_EQ(element->putCount, 1);
    EXPECT_FALSE(element->node().activeSelf());
    EXPECT_EQ(element->node().parent(), &pool->node());
  }
  pool->IncreasePool(0);
  EXPECT_EQ(pool->availableElements().size(), 21u) << "IncreasePool(0) creates one";
}

TEST_F(PoolTest, GetElementGrowsWhenEmptyOnlyWithAutoResize) {
  engine::Node* parent = m_scene.CreateNode("Parent");
  TestPool* growing = CreatePool(1, true, 4);
  growing->node().SetActive(true);
  Pooled* first = growing->GetElement(parent);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->takenCount, 1);
  EXPECT_TRUE(first->node().activeInHierarchy());
  EXPECT_EQ(first->node().parent(), parent);
  // The single element is out, so the pool is empty: it grows by 4, hands out one and keeps 3.
  Pooled* second = growing->GetElement(parent);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(growing->availableElements().size(), 3u) << "grew by 4 and handed out one";
  EXPECT_EQ(growing->activeElements().size(), 2u);

  growing->HideElement(first);
  EXPECT_EQ(first->putCount, 2);
  EXPECT_FALSE(first->node().activeSelf());
  EXPECT_EQ(first->node().parent(), &growing->node());
  EXPECT_EQ(growing->availableElements().back(), first);

  // The static event reaches the pool without a call on it, and the 5 elements created so far (1 +
  // 4) all end up available.
  PoolEvents::hideAllPooledElements.Raise();
  EXPECT_TRUE(growing->activeElements().empty());
  EXPECT_EQ(growing->availableElements().size(), 5u);
}

TEST_F(PoolTest, WithoutAutoResizeAnEmptyPoolAnswersNone) {
  TestPool* pool = CreatePool(1, false);
  pool->node().SetActive(true);
  EXPECT_NE(pool->GetElement(&pool->node()), nullptr);
  // Nothing is created here, although the resize amount defaults to 10.
  EXPECT_EQ(pool->GetElement(&pool->node()), nullptr);
  EXPECT_EQ(pool->availableElements().size() + pool->activeElements().size(), 1u);
}

}  // namespace
}  // namespace Tolvek

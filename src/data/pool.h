// A pool of reusable copies of a template node, which is also the scene-wide single instance of
// its own pool class:
//
//   class CoinPool : public Tolvek::Pool<FlyingCoin, CoinPool> {};
//   CoinPool::instance()->GetElement(parentNode);   // a FlyingCoin, active, under parentNode
//   CoinPool::instance()->HideElement(coin);        // back in the pool, inactive
//
// `TElement` is a component on the template's root node that implements IPooledElement; the pool
// tells it when it is put in or taken out. Pooled objects are returned, not destroyed. Set the
// fields before the pool's node becomes active (its Awake creates the first elements).
// Elements live under the pool's node while available. Main thread only.
#pragma once

#include "platform/events/event.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_singleton.h"

#include <algorithm>
#include <vector>

namespace Tolvek {

class IPooledElement {
 public:
  virtual ~IPooledElement() = default;
  virtual void OnElementWasPutInPool() = 0;
  virtual void OnElementWasTakenFromPool() = 0;
};

// Raised to send every pool's active elements back (the game manager's class-wide
// `hideAllPooledElements`; nothing in the game raises it so far).
struct PoolEvents {
  static inline engine::Event<> hideAllPooledElements;
};

template <class TElement, class TPool>
class Pool : public engine::SceneSingleton<TPool> {
  static_assert(std::is_base_of_v<IPooledElement, TElement>, "pooled elements implement IPooledElement");

 public:
  Pool() = default;
  // Copies the settings only (a copy of a pool starts empty).
  Pool(const Pool& other)
      : engine::SceneSingleton<TPool>(other),
        m_poolStartSize(other.m_poolStartSize),
        m_poolPrefab(other.m_poolPrefab),
        m_autoResize(other.m_autoResize),
        m_autoResizeAmount(other.m_autoResizeAmount) {}
  Pool& operator=(const Pool&) = delete;

  int m_poolStartSize = 20;
  const engine::Node* m_poolPrefab = nullptr;  // the template; not owned, must outlive the pool
  bool m_autoResize = true;
  int m_autoResizeAmount = 10;

  const std::vector<TElement*>& availableElements() const { return m_availableElements; }
  const std::vector<TElement*>& activeElements() const { return m_activeElements; }

  // Creates max(1, quantity) copies of the template under the pool's node, each put in the pool
  // and inactive.
  void IncreasePool(int quantity) {
    if (!m_poolPrefab) {
      engine::log::Error("{} on '{}' has no template to copy", this->typeName(), this->node().name());
      return;
    }
    engine::Scene* scene = this->node().scene();
    if (!scene) return;
    for (int i = 0; i < std::max(1, quantity); ++i) {
      engine::Node* copy = scene->Instantiate(*m_poolPrefab, &this->node());
      TElement* element = copy->GetComponent<TElement>();
      if (!element) {
        engine::log::Error("The template '{}' of {} has no pooled element component", m_poolPrefab->name(),
                           this->typeName());
        engine::Destroy(copy);
        return;
      }
      element->OnElementWasPutInPool();
      copy->SetActive(false);
      m_availableElements.push_back(element);
    }
  }

  // The first available element, moved under `parent` and activated; grows the pool when empty
  // and allowed to, else nullptr.
  TElement* GetElement(engine::Node* parent) {
    if (m_availableElements.empty()) {
      if (!m_autoResize) return nullptr;
      IncreasePool(m_autoResizeAmount);
      if (m_availableElements.empty()) return nullptr;
    }
    TElement* element = m_availableElements.front();
    element->OnElementWasTakenFromPool();
    element->node().SetParent(parent);
    element->node().SetActive(true);
    m_availableElements.erase(m_availableElements.begin());
    m_activeElements.push_back(element);
    return element;
  }

  void HideElement(TElement* element) {
    element->OnElementWasPutInPool();
    element->node().SetParent(&this->node());
    element->node().SetActive(false);
    auto it = std::find(m_activeElements.begin(), m_activeElements.end(), element);
    if (it != m_activeElements.end()) m_activeElements.erase(it);
    m_availableElements.push_back(element);
  }

  void HideAllElements() {
    while (!m_activeElements.empty()) HideElement(m_activeElements.front());
  }

 protected:
  void Awake() override {
    engine::SceneSingleton<TPool>::Awake();
    if (!this->IsTheInstance()) return;
    IncreasePool(m_poolStartSize - static_cast<int>(m_availableElements.size()));
    m_hideAllSubscription = PoolEvents::hideAllPooledElements.Subscribe([this] { HideAllElements(); });
  }
  void OnDestroy() override {
    m_hideAllSubscription.Reset();
    engine::SceneSingleton<TPool>::OnDestroy();
  }

  std::vector<TElement*> m_availableElements;
  std::vector<TElement*> m_activeElements;

 private:
  engine::Subscription m_hideAllSubscription;
};

}  // namespace Tolvek

// Base of everything that lives in the scene tree (nodes and components), and `Ref<T>`, the
// reference that reads as empty once its target is destroyed.
//
// Destruction is requested with `Destroy` and carried out at the end of the frame, but the object
// reads as gone at once: `IsDestroyed()` is true and every `Ref` to it tests false. Keep `Ref`s,
// not raw pointers, in fields that may outlive their target.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Object {
 public:
  Object() = default;
  // Copies (templates) get a life of their own.
  Object(const Object&) : m_life(std::make_shared<Life>()) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { m_life->alive = false; }

  bool IsDestroyed() const { return !m_life->alive; }

 protected:
  void MarkDestroyed() { m_life->alive = false; }

 private:
  template <class T>
  friend class Ref;
  struct Life {
    bool alive = true;
  };
  std::shared_ptr<Life> m_life = std::make_shared<Life>();
};

// A weak reference to a scene object: tests false once the target is destroyed (even before the
// end of the frame frees it).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U>
  Ref(const Ref<U>& other) : m_target(other.m_target), m_life(other.m_life) {}

  Ref& operator=(T* target) {
    Reset(target);
    return *this;
  }

  T* get() const { return IsAlive() ? m_target : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return IsAlive(); }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  template <class U>
  friend class Ref;
  void Reset(T* target) {
    m_target = target;
    m_life.reset();
    if (target) m_life = static_cast<const Object*>(target)->m_life;
  }
  bool IsAlive() const {
    auto life = m_life.lock();
    return life && life->alive;
  }
  T* m_target = nullptr;
  std::weak_ptr<Object::Life> m_life;
};

}  // namespace engine

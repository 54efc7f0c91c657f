// The renderer's lists of live scene components (cameras, lights, mesh renderers, particle
// systems, labels). A component joins its list in OnEnable and leaves it in OnDisable, so the
// frame walk never visits inactive nodes, templates or components of other scenes' unloaded
// trees. Internal to the render unit; game code uses the components' own accessors.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class RenderList {
 public:
  static const std::vector<T*>& items() { return List(); }
  static void Add(T* item) {
    auto& list = List();
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  // Keeps the order of the others (draw order ties and "first camera" stay stable).
  static void Remove(T* item) { std::erase(List(), item); }

 private:
  static std::vector<T*>& List() {
    static std::vector<T*> list;
    return list;
  }
};

}  // namespace engine

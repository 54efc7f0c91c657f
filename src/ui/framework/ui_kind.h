// Kind keys of the interface registries: panels, popups and top canvases are registered and
// looked up by class. A key is the class's type index; messages print its short class name
// (without namespace).
#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace Tolvek {

using UIKind = std::type_index;

template <class T>
UIKind KindOf() {
  return UIKind(typeid(T));
}

// "MainPanel" for Tolvek::MainPanel.
std::string KindName(UIKind kind);
// The short class name of an object's dynamic type.
std::string ShortClassName(const std::type_info& type);

}  // namespace Tolvek

/*
 * Turns compiler-specific type names into short class names for messages: each name is demangled,
 * then everything up to its last top-level "::" is cut off.
 */
#include "ui/framework/ui_kind.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Tolvek {
namespace {

// Demangles and keeps the last name component outside any template arguments.
std::string ShortName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  // A name that cannot be demangled is used in its mangled form.
  const std::string name = status == 0 && demangled ? demangled.get() : mangled;
  int depth = 0;
  size_t start = 0;
  // Tolvek::Box<a::B> sets start to 8 and gives Box<a::B>: the inner "::" sits at depth 1.
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (depth == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

}  // namespace

std::string ShortClassName(const std::type_info& type) { return ShortName(type.name()); }

std::string KindName(UIKind kind) { return ShortName(kind.name()); }

}  // namespace Tolvek

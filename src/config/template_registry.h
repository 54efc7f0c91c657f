// Object templates by name: the catalogue refers to the bomb, the explosion effect, the physics
// cube, ... by name; the code that builds them registers a factory under that name. Lookup of an
// unregistered name is an error that names it.
#pragma once

#include "platform/device/result.h"
#include "platform/scene/node.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tolvek {

class TemplateRegistry {
 public:
  using Factory = std::function<std::unique_ptr<engine::Node>()>;

  // Registers (or replaces) the factory of `name`.
  void Register(std::string name, Factory factory);
  bool Has(std::string_view name) const;

  // A new node tree from the template, or an error "unknown object template \"<name>\"" (the
  // error also lists the registered names).
  engine::Result<std::unique_ptr<engine::Node>> Instantiate(std::string_view name) const;

  // Names among `names` that have no factory (empty names are "none" and never missing); lets
  // the boot check the catalogue's template names once every builder has registered.
  std::vector<std::string> MissingNames(const std::vector<std::string>& names) const;

 private:
  std::unordered_map<std::string, Factory> m_factories{};
};

}  // namespace Tolvek

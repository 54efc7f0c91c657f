/*
 * Keeps factories in a hash map by name and runs them on request, so each successful Instantiate
 * hands the caller a node tree it owns. Builders have to register before their names are
 * instantiated or checked; problems come back as a failed Result naming the template.
 */
#include "config/template_registry.h"

#include <algorithm>

namespace Tolvek {

void TemplateRegistry::Register(std::string name, Factory factory) {
  m_factories[std::move(name)] = std::move(factory);
}

bool TemplateRegistry::Has(std::string_view name) const {
  return m_factories.find(std::string(name)) != m_factories.end();
}

engine::Result<std::unique_ptr<engine::Node>> TemplateRegistry::Instantiate(std::string_view name) const {
  auto it = m_factories.find(std::string(name));
  // An empty std::function is treated like an unknown name, because calling it would throw.
  if (it == m_factories.end() || !it->second) {
    std::vector<std::string> known;
    for (const auto& [key, factory] : m_factories) known.push_back(key);
    // The hash map has no fixed order; sorting keeps the message stable.
    std::sort(known.begin(), known.end());
    std::string list;
    for (const auto& key : known) list += (list.empty() ? "" : ", ") + key;
    return engine::Result<std::unique_ptr<engine::Node>>::Failure(
        "unknown object template \"" + std::string(name) + "\" (registered: " + (list.empty() ? "none" : list) + ")");
  }
  auto node = it->second();
  if (!node) {
    return engine::Result<std::unique_ptr<engine::Node>>::Failure(
        "object template \"" + std::string(name) + "\" built nothing");
  }
  return engine::Result<std::unique_ptr<engine::Node>>::Success(std::move(node));
}

std::vector<std::string> TemplateRegistry::MissingNames(const std::vector<std::string>& names) const {
  std::vector<std::string> missing;
  for (const auto& name : names) {
    // Input order and repeats are kept: an unregistered name listed twice is reported twice.
    if (!name.empty() && !Has(name)) missing.push_back(name);
  }
  return missing;
}

}  // namespace Tolvek

// Kinds of references the configuration and catalogue hold by name. They are plain strings so the
// records stay copyable and free of engine types; each kind is resolved by its own service:
//   ContentPath  - a file below content/ (pictures, sounds), "" when none
//   LevelName    - a level file content/levels/<name>.json
//   TemplateName - an engine node template built by code (see template_registry.h), "" when none
#pragma once

#include <string>

namespace Tolvek {

using ContentPath = std::string;
using LevelName = std::string;
using TemplateName = std::string;

}  // namespace Tolvek

// Writes a level file in the layout the shipped levels use: one top-level key per line, one list
// entry per line, nested objects of the top level one member per line. Keeps diffs readable and
// big levels short. Header-only; shared by level_forge and level_solver.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <string>

namespace levelfile {

using Json = nlohmann::ordered_json;

// Numbers rounded to millimetres so that the files carry no float noise.
inline double Round3(double value) {
  const double rounded = std::round(value * 1000.0) / 1000.0;
  return rounded == 0.0 ? 0.0 : rounded;
}

inline std::string Format(const Json& level) {
  std::ostringstream out;
  out << "{\n";
  size_t index = 0;
  for (auto it = level.begin(); it != level.end(); ++it, ++index) {
    out << "  " << Json(it.key()).dump() << ": ";
    const Json& value = it.value();
    if (value.is_array() && !value.empty() && value.front().is_object()) {
      out << "[\n";
      for (size_t i = 0; i < value.size(); ++i) out << "    " << value[i].dump() << (i + 1 < value.size() ? ",\n" : "\n");
      out << "  ]";
    } else if (value.is_object() && !value.empty() && value.begin().value().is_object()) {
      out << "{\n";
      size_t member = 0;
      for (auto inner = value.begin(); inner != value.end(); ++inner, ++member) {
        out << "    " << Json(inner.key()).dump() << ": " << inner.value().dump()
            << (member + 1 < value.size() ? ",\n" : "\n");
      }
      out << "  }";
    } else {
      out << value.dump();
    }
    out << (index + 1 < level.size() ? ",\n" : "\n");
  }
  out << "}\n";
  return out.str();
}

}  // namespace levelfile

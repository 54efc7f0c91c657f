// Compile-time questions about container types, for the readers and writers that walk records
// field by field (configuration loader, save file).
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace engine {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

}  // namespace engine

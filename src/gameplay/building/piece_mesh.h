// Conversions between the renderer's meshes and the geometry meshes that slicing and mesh
// colliders work on (the two share their conventions; see platform/mesh/mesh.h).
#pragma once

#include "platform/mesh/mesh.h"
#include "platform/render/mesh.h"

#include <memory>

namespace Tolvek {

std::shared_ptr<engine::mesh::Mesh> ToGeometry(const engine::Mesh& mesh);
std::shared_ptr<engine::Mesh> ToRenderMesh(const engine::mesh::Mesh& mesh, const std::string& name);

}  // namespace Tolvek

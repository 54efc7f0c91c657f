/*
 * Copies meshes field by field between the render type and the geometry type, so the result shares
 * no buffers with its source.
 */
#include "gameplay/building/piece_mesh.h"

namespace Tolvek {

std::shared_ptr<engine::mesh::Mesh> ToGeometry(const engine::Mesh& mesh) {
  auto geometry = std::make_shared<engine::mesh::Mesh>();
  geometry->positions = mesh.positions;
  // Normals, colours and uvs are taken only when there is one per vertex; a mesh with 24 positions
  // and no normals yields empty normals, not a mismatched array.
  if (mesh.normals.size() == mesh.positions.size()) geometry->normals = mesh.normals;
  if (mesh.colors.size() == mesh.positions.size()) geometry->colors = mesh.colors;
  if (mesh.uvs.size() == mesh.positions.size()) geometry->uvs = mesh.uvs;
  geometry->submeshes = mesh.submeshes;
  return geometry;
}

std::shared_ptr<engine::Mesh> ToRenderMesh(const engine::mesh::Mesh& mesh, const std::string& name) {
  auto render = engine::Mesh::Create(name);
  render->positions = mesh.positions;
  render->normals = mesh.normals;
  render->colors = mesh.colors;
  render->uvs = mesh.uvs;
  render->submeshes = mesh.submeshes;
  // Called after the last array is filled, so the change it announces covers the complete mesh.
  render->MarkChanged();
  return render;
}

}  // namespace Tolvek

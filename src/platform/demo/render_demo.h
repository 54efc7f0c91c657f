// Scenes that show the renderer at work, shared by `tumbledown --demo render`, the render demo
// tool and the renderer benchmark.
#pragma once

namespace engine {

class Scene;

// A small pastel level: a tower of building pieces on an island under a gradient sky and fog,
// lit by a shadowing sun, with the target line and its "6m" label, two bonus characters (one
// crushed grey), a bomb, and a blast of dust, confetti and coins that repeats every few seconds.
// Dragging orbits the camera; the space bar sets the blast off at once. Sets
// RenderSettings::Current() to the demo's sky, ambient and fog.
void BuildRenderDemo(Scene& scene);

// A level-sized scene for measurements: a camera, a sun, a ground and `pieces` building pieces
// (boxes of a few shared meshes, each with its own colour) stacked in towers, plus the target
// line. Returns the number of pieces made.
int BuildPieceField(Scene& scene, int pieces);

}  // namespace engine

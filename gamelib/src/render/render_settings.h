// RenderSettings: which parts of the look the renderer draws. Everything is on by default, as
// the library shows its scenes; tests and benchmarks switch single features off to isolate them.
#pragma once

namespace gamelib {

struct RenderSettings {
  // Materials flagged for it cast a flat translucent shadow onto the plane y = 0.
  bool groundShadow = true;
  // A shadow map from the light: casting materials darken receiving ones (toon ramp's dark end).
  bool selfShadow = true;
  // Edges of the finished picture smoothed (outlines included) when the drawing target hands it
  // on; read by the frame targets (targets/), not the renderer.
  bool antiAliasing = true;
  // A sharper level of detail where a colour texture faces the camera (not where it is seen at a
  // grazing angle, which would shimmer).
  bool crispTextures = true;
  // Each model is skinned once per frame, on the CPU, into a buffer that every pass reads; off,
  // every pass skins for itself on the GPU.
  bool sharedSkinning = true;
  // The leading models of a scene that stand as they stood in the last one, under the same
  // camera (a stage), are drawn once into a picture that later scenes reuse while that holds;
  // moving casters' shadows still fall on them.
  bool stillPicture = true;
  // Texels along each side of the shadow map.
  int shadowMapSize = 1024;
};

}  // namespace gamelib

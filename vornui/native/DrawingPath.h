// DrawingPath.h — how a painted window reaches the screen. Every window is drawn by cairo into
// memory; on X11 (and XWayland) SDL would by default copy that picture through an OpenGL
// renderer, which loads Mesa (on a machine without a GPU, llvmpipe: some 100 MB and a slower
// start) for nothing a painted toolkit needs. The toolkit asks for SDL's X11 framebuffer (shared
// memory) instead, unless the user chose otherwise with SDL's own SDL_FRAMEBUFFER_ACCELERATION.
#pragma once

namespace VornUI::native {

/// Chooses the drawing path for the running video driver. A user's SDL_FRAMEBUFFER_ACCELERATION
/// in the environment outranks it (1 or "opengl" asks for the OpenGL renderer). UI thread, after
/// SDL_Init and before the first window is painted.
void ChooseDrawingPath();

}  // namespace VornUI::native

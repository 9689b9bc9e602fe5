/* BareWindow.c — the floor for the start-up benchmark: the least an SDL2 + cairo program does to
 * show a painted window of the main window's size. It starts SDL's video, opens one 1280 × 720
 * borderless window in the middle of the screen on the same drawing path as the program (SDL's
 * X11 framebuffer), paints it with cairo (a background and a caption band, so the probe sees
 * painted pixels where it looks in the program's window), and waits until it is closed. */
#include <SDL.h>
#include <cairo.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("BareWindow", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_BORDERLESS);
    if (!window) return 1;
    int painted = 0;
    for (;;) {
        SDL_Event event;
        if (painted ? !SDL_WaitEvent(&event) : !SDL_PollEvent(&event)) event.type = 0;
        if (event.type == SDL_QUIT) break;
        if (painted && !(event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED))
            continue;
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return 1;
        SDL_LockSurface(surface);
        cairo_surface_t* canvas = cairo_image_surface_create_for_data(
            surface->pixels, CAIRO_FORMAT_RGB24, surface->w, surface->h, surface->pitch);
        cairo_t* cr = cairo_create(canvas);
        cairo_set_source_rgb(cr, 0.06, 0.09, 0.15);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.12, 0.62, 0.91);
        cairo_rectangle(cr, 0, 0, surface->w, 50);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(canvas);
        SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window);
        painted = 1;
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

#pragma once

struct SDL_Window;

// The window that the SDL display opened (there is one at a time), null while none is open.
SDL_Window* sdlDisplayWindow();

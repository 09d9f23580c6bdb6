// The pixels of the application icon's two images, as palette indices.
#pragma once

namespace icon_art {

// One hexadecimal digit per pixel, an index into the 16-colour palette.
extern const char* const kIcon32[32];
extern const char* const kIcon16[16];

}  // namespace icon_art

// The one translation unit that holds stb_image's implementation, limited to the formats model
// folders use that it decodes here (PNG goes to libpng, JPEG to libjpeg-turbo, DDS has its own
// decoder).
#include "images/stb_allocation.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_MALLOC(size) gamelib::StbMalloc(size)
#define STBI_REALLOC(block, size) gamelib::StbRealloc(block, size)
#define STBI_FREE(block) gamelib::StbFree(block)
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop

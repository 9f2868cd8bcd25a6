// tinygltf's functions for the phone build (the desktop links Debian's libtinygltf). stb's
// functions, which it calls, come from StbImplementations.c.
#define TINYGLTF_IMPLEMENTATION
#include "tiny_gltf.h"

/*
 * Fills the GL function table by name, going on after a miss, so one call tries the whole list.
 */
#include "engine/render/GLApi.h"

namespace eng {

bool GLApi::Load(void* (*getProc)(const char*), const char*& missing) {
    missing = nullptr;
#define SC_GL_LOAD(UPPER, Name)                                             \
    Name = reinterpret_cast<PFNGL##UPPER##PROC>(getProc("gl" #Name));      \
    if (!Name && !missing) missing = "gl" #Name;
    SC_GL_FUNCTIONS(SC_GL_LOAD)
#undef SC_GL_LOAD
    return missing == nullptr;
}

}  // namespace eng

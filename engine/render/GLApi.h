/*
 * Declares the list of OpenGL functions the engine uses and builds from it a struct of function
 * pointers. The list is a macro that takes another macro and applies it to one pair of names after
 * another: here that declares the members, and in Load it fills them. A function added to the list
 * therefore gets both its pointer and its lookup. GLES prototypes are switched off before the GL
 * header is included, so the header supplies types and constants without functions to link
 * against. Load has to succeed, with the context current, before calls go through the table.
 */
#pragma once
// OpenGL entry points shared by GL 3.3 core and GLES 3.0, loaded at run time (no loader library).
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

namespace eng {

// Each entry spells a function twice: in capitals for the header's pointer type, and in mixed case
// for the member and, with "gl" in front, for the lookup. X(GETERROR, GetError) gives a member
// GetError of type PFNGLGETERRORPROC, looked up as "glGetError". The two spellings have to name
// the same function, or the pointer gets another function's signature. Load fails when one lookup
// gives null, so an entry added here becomes a requirement on each platform the game runs on.
#define SC_GL_FUNCTIONS(X)                                                                                             \
    X(GETERROR, GetError)                                                                                              \
    X(GETSTRING, GetString) X(GETINTEGERV, GetIntegerv) X(VIEWPORT, Viewport) X(CLEARCOLOR, ClearColor) X(             \
        CLEAR, Clear) X(ENABLE, Enable) X(DISABLE, Disable) X(BLENDFUNC, BlendFunc)                                    \
        X(BLENDFUNCSEPARATE, BlendFuncSeparate) X(DEPTHFUNC, DepthFunc) X(DEPTHMASK, DepthMask) X(CULLFACE, CullFace)  \
            X(FRONTFACE, FrontFace) X(SCISSOR, Scissor) X(POLYGONOFFSET, PolygonOffset) X(CREATESHADER, CreateShader)  \
                X(SHADERSOURCE, ShaderSource) X(COMPILESHADER, CompileShader) X(GETSHADERIV, GetShaderiv) X(           \
                    GETSHADERINFOLOG, GetShaderInfoLog) X(DELETESHADER, DeleteShader) X(CREATEPROGRAM, CreateProgram)  \
                    X(ATTACHSHADER, AttachShader) X(LINKPROGRAM, LinkProgram) X(GETPROGRAMIV, GetProgramiv)            \
                        X(GETPROGRAMINFOLOG, GetProgramInfoLog) X(USEPROGRAM, UseProgram) X(                           \
                            DELETEPROGRAM, DeleteProgram) X(GETUNIFORMLOCATION, GetUniformLocation)                    \
                            X(UNIFORM1I, Uniform1i) X(UNIFORM1F, Uniform1f) X(UNIFORM2F, Uniform2f) X(                 \
                                UNIFORM3F, Uniform3f) X(UNIFORM4F, Uniform4f)                                          \
                                X(UNIFORM4FV, Uniform4fv) X(UNIFORMMATRIX4FV, UniformMatrix4fv) X(                     \
                                    GENBUFFERS, GenBuffers) X(DELETEBUFFERS, DeleteBuffers) X(BINDBUFFER, BindBuffer)  \
                                    X(BUFFERDATA, BufferData) X(BUFFERSUBDATA, BufferSubData) X(                       \
                                        GENVERTEXARRAYS, GenVertexArrays) X(DELETEVERTEXARRAYS, DeleteVertexArrays)    \
                                        X(BINDVERTEXARRAY, BindVertexArray)                                            \
                                            X(ENABLEVERTEXATTRIBARRAY, EnableVertexAttribArray)                        \
                                                X(DISABLEVERTEXATTRIBARRAY, DisableVertexAttribArray) X(               \
                                                    VERTEXATTRIBPOINTER, VertexAttribPointer) X(VERTEXATTRIBDIVISOR,   \
                                                                                                VertexAttribDivisor)   \
                                                    X(VERTEXATTRIB4F, VertexAttrib4f) X(DRAWELEMENTS, DrawElements)    \
                                                        X(DRAWELEMENTSINSTANCED, DrawElementsInstanced)                \
                                                            X(DRAWARRAYS, DrawArrays)                                  \
                                                                X(DRAWARRAYSINSTANCED, DrawArraysInstanced)            \
                                                                    X(GENTEXTURES, GenTextures)                        \
                                                                        X(DELETETEXTURES, DeleteTextures)              \
                                                                            X(BINDTEXTURE, BindTexture)                \
                                                                                X(TEXIMAGE2D, TexImage2D) X(           \
                                                                                    TEXSUBIMAGE2D, TexSubImage2D)      \
                                                                                    X(TEXPARAMETERI, TexParameteri) X( \
                                                                                        ACTIVETEXTURE, ActiveTexture)  \
                                                                                        X(PIXELSTOREI, PixelStorei)    \
                                                                                            X(READPIXELS, ReadPixels)  \
                                                                                                X(FINISH, Finish) X(FLUSH, Flush)

// The function table of the current context.
struct GLApi {
// The members start as null, so a call made before Load goes through a null pointer. When Load
// fails, the functions it did find stay set, so its result has to be tested rather than a single
// member.
#define SC_GL_MEMBER(UPPER, Name) PFNGL##UPPER##PROC Name = nullptr;
    SC_GL_FUNCTIONS(SC_GL_MEMBER)
#undef SC_GL_MEMBER
    // Fills the table through `getProc` (SDL_GL_GetProcAddress); false names the first missing function.
    bool Load(void* (*getProc)(const char*), const char*& missing);
};

}  // namespace eng

/*
 * Fills the table of GL entry points by asking the host's loader for each listed name with its
 * prefix restored, so ClearColor is looked up as glClearColor.
 */
#include "engine/render/GLFunctions.h"

#include "engine/core/Log.h"

namespace engine {

bool GLFunctions::load(const ProcLoader& loader) {
    bool complete = true;
// Without a loader each entry becomes null, and the load fails at the first.
#define ENGINE_GL_LOAD(name)                                                        \
    name = reinterpret_cast<decltype(name)>(loader ? loader("gl" #name) : nullptr); \
    if (name == nullptr && complete) {                                              \
        logError("GLRenderer: the context has no gl%s", #name);                     \
        complete = false;                                                           \
    }
    ENGINE_GL_FUNCTION_LIST(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    ReleaseShaderCompiler = reinterpret_cast<decltype(ReleaseShaderCompiler)>(
        loader ? loader("glReleaseShaderCompiler") : nullptr);
    return complete;
}

}  // namespace engine

#include "engine/render/GLFunctions.h"

#include "engine/core/Log.h"

namespace engine {

bool GLFunctions::load(const ProcLoader& loader) {
    bool complete = true;
#define QUARROW_GL_LOAD(name)                                                       \
    name = reinterpret_cast<decltype(name)>(loader ? loader("gl" #name) : nullptr); \
    if (name == nullptr && complete) {                                              \
        log("GLRenderer: the context has no gl%s", #name);                          \
        complete = false;                                                           \
    }
    QUARROW_GL_FUNCTION_LIST(QUARROW_GL_LOAD)
#undef QUARROW_GL_LOAD
    return complete;
}

}  // namespace engine

// Library load when the JVM loads the JNI backend by itself; an app that owns JNI_OnLoad calls
// platform::jni::setJavaVM from its own instead.
#include "platform/jni/JniBackend.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    platform::jni::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

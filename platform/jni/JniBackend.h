// The phone's platform side: commands go to the activity's static Java method "jniCall", and
// the activity's native method `javaCallBack` brings callbacks back.
#pragma once

#include <jni.h>

#include <functional>
#include <string>

namespace platform::jni {

// Kept from library load; each call takes its JNIEnv from it and attaches the calling thread
// where needed (a thread attached here is detached when it ends).
void setJavaVM(JavaVM* vm);

// The activity class in JNI form (slashes), from the build setting QUARROW_ACTIVITY_CLASS.
const char* activityClass();

// Where the activity's `javaCallBack` goes. `accepting` is asked first: while it says no (no
// handler yet), the Java strings are not even read.
struct CallbackSink {
    std::function<bool()> accepting;
    std::function<void(const std::string& name, const std::string& data)> deliver;
};
void setCallbackSink(CallbackSink sink);

// One command, looked up and called afresh each time: the static method "jniCall"
// (String, String) -> Object of the activity class, its String answer in UTF-8. "" when there is
// no VM, no class, no such method, a null or non-String answer, or a Java exception; the
// exception is cleared so that nothing is left pending for the Java side.
std::string callActivity(const std::string& command, const std::string& argument);

}  // namespace platform::jni

/*
 * Carries commands from C++ to a static Java method and callbacks from Java to a C++ sink.
 * Outgoing calls need setJavaVM first; each then finds the JNIEnv of its own thread, looks the
 * method up and turns every failure into an empty answer. Incoming calls read the sink from a slot
 * guarded by a mutex, so setCallbackSink may run on a different thread from the callback.
 */
#include "platform/jni/JniBackend.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"

#ifndef QUARROW_ACTIVITY_CLASS
#error "QUARROW_ACTIVITY_CLASS (the activity class in JNI form) comes from the build"
#endif
#ifndef QUARROW_JNI_CALLBACK_SYMBOL
#error "QUARROW_JNI_CALLBACK_SYMBOL (the JNI name of the activity's javaCallBack) comes from the build"
#endif

namespace platform::jni {
namespace {

constexpr const char* kMethodName = "jniCall";
constexpr const char* kMethodSignature = "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Object;";

// Atomic because the thread that stores it need not be one of those that later call the activity.
std::atomic<JavaVM*> g_vm{nullptr};

struct SinkSlot {
    std::mutex mutex;
    // Shared, so a callback that has taken the sink keeps it alive even if setCallbackSink
    // replaces it meanwhile.
    std::shared_ptr<const CallbackSink> sink;
};

SinkSlot& sinkSlot() {
    // Built on first use, so the slot is ready even for a call made during static initialisation.
    static SinkSlot slot;
    return slot;
}

// Detaches, when its thread ends, a thread that this backend attached to the VM.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};

JNIEnv* environment() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    if (status != JNI_EDETACHED) return nullptr;
    // A daemon attachment: a thread that never returns to us must not keep the VM from exiting.
    if (vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) return nullptr;
    // Constructed only when a thread first reaches this line, that is, after it was attached here.
    // Threads that Java already attached return earlier and so are never detached by us.
    thread_local ThreadAttachment attachment;
    attachment.vm = vm;
    return static_cast<JNIEnv*>(env);
}

// True (and the exception gone) when a Java exception was pending. Called before testing a
// JNI result, never after: a failed lookup leaves its exception pending.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Deletes a local reference when it goes out of scope.
struct LocalRef {
    JNIEnv* env;
    jobject object;
    LocalRef(JNIEnv* e, jobject o) : env(e), object(o) {}
    // A native thread attached here has no Java frame to return to that would free its local
    // references, so they would pile up with each call.
    ~LocalRef() {
        if (object) env->DeleteLocalRef(object);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
};

std::string utf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return {};
    }
    // The length is in bytes, not in Java characters, and the copy must be made before the buffer
    // is released.
    std::string copy(chars, static_cast<std::size_t>(env->GetStringUTFLength(text)));
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

}  // namespace

void setJavaVM(JavaVM* vm) { g_vm.store(vm); }

const char* activityClass() { return QUARROW_ACTIVITY_CLASS; }

void setCallbackSink(CallbackSink sink) {
    // Built before the lock is taken, so only the pointer changes hands under the mutex.
    auto shared = std::make_shared<const CallbackSink>(std::move(sink));
    std::lock_guard lock(sinkSlot().mutex);
    sinkSlot().sink = std::move(shared);
}

std::string callActivity(const std::string& command, const std::string& argument) {
    JNIEnv* env = environment();
    if (!env) {
        engine::logWarning("SDK_Call %s: no Java VM to call", command.c_str());
        return {};
    }
    const LocalRef activity(env, env->FindClass(QUARROW_ACTIVITY_CLASS));
    // clearException stands first in the condition so that it runs even when the class is null.
    if (clearException(env) || !activity.object) {
        engine::logWarning("SDK_Call %s: no class %s", command.c_str(), QUARROW_ACTIVITY_CLASS);
        return {};
    }
    const auto activityClassRef = static_cast<jclass>(activity.object);
    const jmethodID method = env->GetStaticMethodID(activityClassRef, kMethodName, kMethodSignature);
    if (clearException(env) || !method) {
        engine::logWarning("SDK_Call %s: %s has no static %s%s", command.c_str(), QUARROW_ACTIVITY_CLASS,
                           kMethodName, kMethodSignature);
        return {};
    }
    // Empty texts go as empty Java strings, never as null.
    const LocalRef javaCommand(env, env->NewStringUTF(command.c_str()));
    const LocalRef javaArgument(env, env->NewStringUTF(argument.c_str()));
    if (clearException(env) || !javaCommand.object || !javaArgument.object) {
        engine::logWarning("SDK_Call %s: could not make the Java strings", command.c_str());
        return {};
    }
    const LocalRef answer(
        env, env->CallStaticObjectMethod(activityClassRef, method, javaCommand.object, javaArgument.object));
    if (clearException(env)) {
        engine::logWarning("SDK_Call %s: %s threw", command.c_str(), kMethodName);
        return {};
    }
    // A null answer counts as an empty one and is not logged.
    if (!answer.object) return {};
    const LocalRef stringClass(env, env->FindClass("java/lang/String"));
    // The Java method is declared to return Object, so the type is checked before the cast to
    // jstring.
    if (clearException(env) || !stringClass.object ||
        !env->IsInstanceOf(answer.object, static_cast<jclass>(stringClass.object))) {
        engine::logWarning("SDK_Call %s: the answer is not a string", command.c_str());
        return {};
    }
    return utf8(env, static_cast<jstring>(answer.object));
}

}  // namespace platform::jni

extern "C" JNIEXPORT void JNICALL QUARROW_JNI_CALLBACK_SYMBOL(JNIEnv* env, jobject, jstring name,
                                                              jstring data) {
    std::shared_ptr<const platform::jni::CallbackSink> sink;
    {
        // The lock covers only the copy of the pointer. Delivering under it would deadlock a
        // handler that calls setCallbackSink.
        std::lock_guard lock(platform::jni::sinkSlot().mutex);
        sink = platform::jni::sinkSlot().sink;
    }
    // A sink without an `accepting` function is taken to accept everything.
    if (!sink || !sink->deliver || (sink->accepting && !sink->accepting())) return;
    const std::string nameText = platform::jni::utf8(env, name);
    const std::string dataText = platform::jni::utf8(env, data);
    sink->deliver(nameText, dataText);
}

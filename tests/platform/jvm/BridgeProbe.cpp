// Natives of the Java test driver (org.quarrow.test.BridgeProbe): they call the JNI backend as
// the game's bridge does, record what the activity's javaCallBack delivers, and give the
// desktop cipher's answer for comparison with the JDK's DES.
#include <jni.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto/DesBase64.h"
#include "platform/jni/JniBackend.h"

namespace {

struct Recorded {
    std::mutex mutex;
    std::string records;  // "name\x1f" "data\x1e" per callback
};

Recorded& recorded() {
    static Recorded r;
    return r;
}

std::string text(JNIEnv* env, jstring value) {
    if (!value) return {};
    const char* chars = env->GetStringUTFChars(value, nullptr);
    std::string copy(chars, static_cast<std::size_t>(env->GetStringUTFLength(value)));
    env->ReleaseStringUTFChars(value, chars);
    return copy;
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_org_quarrow_test_BridgeProbe_sdkCall(JNIEnv* env, jclass, jstring command,
                                                                    jstring argument) {
    return env->NewStringUTF(platform::jni::callActivity(text(env, command), text(env, argument)).c_str());
}

// From a thread the VM has never seen: the backend must attach it.
JNIEXPORT jstring JNICALL Java_org_quarrow_test_BridgeProbe_sdkCallFromNativeThread(JNIEnv* env, jclass,
                                                                                    jstring command,
                                                                                    jstring argument) {
    const std::string commandText = text(env, command);
    const std::string argumentText = text(env, argument);
    std::string answer;
    std::thread caller([&] { answer = platform::jni::callActivity(commandText, argumentText); });
    caller.join();
    return env->NewStringUTF(answer.c_str());
}

JNIEXPORT void JNICALL Java_org_quarrow_test_BridgeProbe_installRecorder(JNIEnv*, jclass,
                                                                         jboolean accepting) {
    const bool accepts = accepting == JNI_TRUE;
    platform::jni::setCallbackSink({[accepts] { return accepts; },
                                    [](const std::string& name, const std::string& data) {
                                        std::lock_guard lock(recorded().mutex);
                                        recorded().records += name + '\x1f' + data + '\x1e';
                                    }});
}

JNIEXPORT jstring JNICALL Java_org_quarrow_test_BridgeProbe_takeRecorded(JNIEnv* env, jclass) {
    std::string taken;
    {
        std::lock_guard lock(recorded().mutex);
        taken.swap(recorded().records);
    }
    return env->NewStringUTF(taken.c_str());
}

JNIEXPORT jstring JNICALL Java_org_quarrow_test_BridgeProbe_desktopCipher(JNIEnv* env, jclass,
                                                                          jstring argument) {
    return env->NewStringUTF(platform::encryptDesBase64(text(env, argument)).value_or("").c_str());
}

}  // extern "C"

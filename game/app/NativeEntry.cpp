/*
 * Makes sure a delegate exists before the Java VM goes to the stored receiver, which must be set
 * beforehand to be called.
 */
#include "game/app/NativeEntry.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "game/app/AppDelegate.h"

namespace {

JavaVmReceiver& receiverSlot() {
    static JavaVmReceiver receiver;
    return receiver;
}

}  // namespace

JavaVmReceiver setJavaVmReceiver(JavaVmReceiver receiver) {
    // The receiver replaced goes back to the caller, who can put it back later.
    return std::exchange(receiverSlot(), std::move(receiver));
}

AppDelegate* quarrowNativeEntry(void* javaVm) {
    engine::logDebug("main: quarrowNativeEntry");
    static std::unique_ptr<AppDelegate> delegate;
    if (!AppDelegate::getInstance()) delegate = std::make_unique<AppDelegate>();
    if (receiverSlot()) receiverSlot()(javaVm);
    return AppDelegate::getInstance();
}

// The native entry of the phone build: what runs when the Java side loads the game's library,
// before the application starts.
#pragma once

#include <functional>

class AppDelegate;

// Hands the process's Java VM to the analytics SDK (which makes its own JNI calls). The phone
// build installs the SDK's receiver; elsewhere the VM is not needed.
using JavaVmReceiver = std::function<void(void* javaVm)>;
JavaVmReceiver setJavaVmReceiver(JavaVmReceiver receiver);

// Writes the entry's log line (tag "main"), creates the application delegate (kept for the
// process; later calls keep the first) and hands the VM on. Returns the delegate.
AppDelegate* quarrowNativeEntry(void* javaVm);

// The JVM of a test program: started once, on first use, with the program's Java classes on its
// class path, JNI calls checked (-Xcheck:jni) and the JVM's own signal handling left alone
// (-Xrs). Every program that uses it links JniSanitizer.cpp too.
#pragma once
#include "platform/host/jni/JniHost.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {

inline JNIEnv* testJvmEnv(const char* classPath) {
    static bool configured = [classPath] {
        JniVm::configure({std::string("-Djava.class.path=") + classPath, "-Xcheck:jni", "-Xrs"});
        return true;
    }();
    (void)configured;
    std::string error;
    JNIEnv* e = JniVm::env(&error);
    EXPECT_NE(e, nullptr) << error;
    return e;
}

} // namespace platform

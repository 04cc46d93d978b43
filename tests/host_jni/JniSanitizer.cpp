// Sanitizer settings for the programs that run a JVM, and only for them. The JVM handles its
// own SIGSEGV (implicit null checks, safepoints), so the sanitizer leaves that signal to it;
// and the JVM is never destroyed, so what it allocated for itself is still there at exit.
extern "C" const char* __asan_default_options() { return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0"; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\nleak:libzip.so\nleak:libnio.so\nleak:libnet.so\n";
}

// The end-to-end tests run SDL's video in their own process. The D-Bus library that SDL
// opens for input methods keeps blocks it never releases, which LeakSanitizer would
// report at the end of every such test: they are left out of its report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

// What every test process shares, linked whole into each test executable.

// The test executables keep every library mapped until the process ends, so that a leak report from inside a
// system library names that library and the suppressions below can match it. Weak, so that a test may still
// define its own.
extern "C" __attribute__((weak)) int dlclose(void*)
{
    return 0;
}

// The window system and the GL driver keep some of what they allocate until the process ends.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:XQueryTree\nleak:swrast_dri.so\nleak:libGLX_mesa.so\nleak:libLLVM\n";
}

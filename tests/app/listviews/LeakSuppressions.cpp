// Fontconfig, which finds the fonts of cairo's text in the rendered lists,
// keeps its configuration and pattern caches until the process ends; the
// leak checker of sanitized builds is told not to count them. (One such
// function per test binary.)

extern "C" __attribute__ ((visibility ("default"), used)) const char* __lsan_default_suppressions ()
{
	return "leak:libfontconfig.so\n";
}

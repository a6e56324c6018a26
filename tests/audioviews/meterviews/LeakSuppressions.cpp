// Fontconfig, which finds the fonts of cairo's text, keeps its configuration
// and pattern caches until the process ends; the leak checker of sanitized
// builds is told not to count them.

extern "C" __attribute__ ((visibility ("default"), used)) const char* __lsan_default_suppressions ()
{
	return "leak:libfontconfig.so\n";
}

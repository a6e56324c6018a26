// Fontconfig, which finds the fonts of cairo's text (the scale labels in the
// spectrum pictures), keeps its configuration and pattern caches until the
// process ends; the leak checker of sanitized builds is told not to count
// them. Weak, so that another test file of this binary may say the same.

extern "C" __attribute__ ((weak, visibility ("default"), used)) const char* __lsan_default_suppressions ()
{
	return "leak:libfontconfig.so\n";
}

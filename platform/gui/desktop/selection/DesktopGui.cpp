#include "platform/guidesktop/DesktopGui.h"

#include "activation/Activation.h"
#include "loop/LoopDriver.h"
#include "native/Native.h"
#include "native/NativeControls.h"
#include "native/NativeMenus.h"
#include "windows/DesktopScreen.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int32_t kMinScale = 1;
constexpr int32_t kMaxScale = 4;

bool installed = false;
int32_t scaleInUse = 1;

/** The display went away under the program: GDK would end it from inside
    libX11 with a message of its own. One line, and out at once: what is
    written is on disk already, and nothing can be shown any more. */
int onDisplayLost (Display*)
{
	static const char message[] = "zelt-control: the display connection was lost; exiting\n";
	ssize_t written = write (STDERR_FILENO, message, sizeof (message) - 1);
	(void)written;
	_exit (1);
}

} // namespace

namespace DesktopGui {

int32_t scaleOf (const char* text)
{
	if (text == nullptr || *text == 0)
		return kMinScale;
	errno = 0;
	char* end = nullptr;
	long value = std::strtol (text, &end, 10);
	if (end == text || *end != 0 || value < kMinScale)
		return kMinScale;
	if (errno == ERANGE)
		return kMaxScale; // beyond a long, and positive
	return value > kMaxScale ? kMaxScale : int32_t (value);
}

bool isFocusSettling ()
{
	return installed && Activation::isSettling ();
}

bool watchSleepOn (const char* address)
{
	return installed && Activation::watchSleepOn (address);
}

bool holdsSleepLock ()
{
	return installed && Activation::holdsSleepLock ();
}

int32_t getScale ()
{
	return scaleInUse;
}

Choice select (bool headlessAsked)
{
	if (installed)
		return kDesktop;
	if (headlessAsked)
		return kHeadless;
	const char* display = std::getenv ("DISPLAY");
	if (display == nullptr || *display == 0)
		return kHeadless;
	// GDK reads GDK_SCALE itself and takes any number: the scale is set
	// after the display is open, clamped, instead.
	const char* asked = std::getenv ("GDK_SCALE");
	std::string askedText = asked ? asked : "";
	int32_t scale = scaleOf (asked);
	unsetenv ("GDK_SCALE");
	gdk_set_allowed_backends ("x11");
	bool opened = gtk_init_check (nullptr, nullptr);
	if (asked)
		setenv ("GDK_SCALE", askedText.c_str (), 1);
	if (!opened || !GDK_IS_X11_DISPLAY (gdk_display_get_default ()))
	{
		std::fprintf (stderr, "zelt-control: cannot open display \"%s\"; running without windows\n", display);
		return kDisplayFailed;
	}
	XSetIOErrorHandler (onDisplayLost);
	if (asked && std::to_string (scale) != askedText)
		std::fprintf (stderr, "zelt-control: GDK_SCALE \"%s\" taken as %d\n", askedText.c_str (), int (scale));
	gdk_x11_display_set_window_scale (gdk_display_get_default (), scale);
	scaleInUse = scale;
	LoopDriver::install ();
	DesktopScreen::install ();
	Native::install ();
	NativeMenus::install ();
	NativeControls::install ();
	Activation::install ();
	installed = true;
	return kDesktop;
}

bool isInstalled ()
{
	return installed;
}

void uninstall ()
{
	if (!installed)
		return;
	Activation::uninstall ();
	NativeControls::uninstall ();
	NativeMenus::uninstall ();
	Native::uninstall ();
	DesktopScreen::uninstall ();
	LoopDriver::uninstall ();
	installed = false;
}

} // namespace DesktopGui

#include "app/ApplicationSpecifics.h"

// Registered in this order: base, Win32, MacOS, iOS.
DEFINE_CLASS (ApplicationSpecifics, Component, "ApplicationSpecifics");
DEFINE_CLASS (Win32ApplicationSpecifics, ApplicationSpecifics, "Win32ApplicationSpecifics");
DEFINE_CLASS (MacOSApplicationSpecifics, ApplicationSpecifics, "MacOSApplicationSpecifics");
DEFINE_CLASS (IosApplicationSpecifics, ApplicationSpecifics, "IosApplicationSpecifics");

ApplicationSpecifics::ApplicationSpecifics ()
: Component (String ("ApplicationSpecifics"))
{}

ApplicationSpecifics* createApplicationSpecifics ()
{
	// The Linux build has no platform variant of its own.
	return new ApplicationSpecifics;
}

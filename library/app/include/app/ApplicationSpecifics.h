#pragma once
// The component in which the application keeps what differs between the
// platforms it is built for: the common base and one registered variant per
// platform. None of them adds behaviour to Component; the application
// creates the one of its build and adds it as its first child.

#include "app/Component.h"

class ApplicationSpecifics: public Component
{
public:
	DECLARE_CLASS (ApplicationSpecifics, Component)

	ApplicationSpecifics ();
	Object* clone () const override { return new ApplicationSpecifics (*this); }
};

class Win32ApplicationSpecifics: public ApplicationSpecifics
{
public:
	DECLARE_CLASS (Win32ApplicationSpecifics, ApplicationSpecifics)
	Object* clone () const override { return new Win32ApplicationSpecifics (*this); }
};

class MacOSApplicationSpecifics: public ApplicationSpecifics
{
public:
	DECLARE_CLASS (MacOSApplicationSpecifics, ApplicationSpecifics)
	Object* clone () const override { return new MacOSApplicationSpecifics (*this); }
};

class IosApplicationSpecifics: public ApplicationSpecifics
{
public:
	DECLARE_CLASS (IosApplicationSpecifics, ApplicationSpecifics)
	Object* clone () const override { return new IosApplicationSpecifics (*this); }
};

/** The variant of this build (the base on Linux), one reference for the caller. */
ApplicationSpecifics* createApplicationSpecifics ();

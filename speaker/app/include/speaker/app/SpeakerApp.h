#pragma once
// The program's application object: the application with the program's
// identity, its start-up (theme, window mode, plug-ins, system services, then
// the speaker discovery) and shut-down, its answers to the application being
// suspended or resumed, and the launch commands of the external speaker test
// program "speakerprobe" with the menu that lists them.
//
// createApplication builds it together with everything the program needs
// before the event loop: the speaker model's services, the component classes
// the device descriptions name, the speaker definitions, and the inspectors,
// the venue manager, the speaker link manager, the Wi-Fi setup and the
// dialogs' commands.

#include "app/Application.h"
#include "app/CommandTable.h"

#include <vector>

class Url;

class SpeakerApp: public Application
{
public:
	DECLARE_CLASS (SpeakerApp, Application)

	static constexpr const char* kApplicationId = "speakerapp";
	static constexpr const char* kCompany = "Kestrova";
	static constexpr const char* kTitle = "Zelt Control";
	static constexpr const char* kVersion = "1.5.0.58513";
	/** The menu that lists the launch commands. */
	static constexpr const char* kProbeMenu = "SpeakerProbe";
	/** The speaker test program in the system's support folder. */
	static constexpr const char* kProbeProgram = "speakerprobe";
	/** How long a suspend waits for queued events to go out. */
	static constexpr int32_t kSuspendFlushTime = 1000;

	SpeakerApp ();
	SpeakerApp (const SpeakerApp& prototype);

	/** The application instance when it is the program's, else null. */
	static SpeakerApp* getInstance ();
	/** "Zelt Control <version> <system> <processor> (Built on <date>)". */
	static String makeNameAndVersion ();
	/** The model names of the launch commands, in table order. */
	static const std::vector<const char*>& getProbeModels ();

	/** A theme location tried before the theme loader's default places;
	    empty by default (tests give a broken one). */
	static void setThemeLocation (const Url& location);

	Object* clone () const override { return new SpeakerApp (*this); }
	void notify (ISubject* subject, IMessage& message) override;
	bool interpretCommand (const CommandMsg& command) override;
	bool startup () override;
	bool shutdown () override;
	/** The launch commands into the menu named "SpeakerProbe"; other menus
	    are left as they are. */
	virtual void buildSpeakerProbeMenu (IUnknown* menu, const String& menuName);

	// IMenuBarExtension
	void extendMenu (IUnknown* menu, const String& menuName) override { buildSpeakerProbeMenu (menu, menuName); }

	/** Handler of the launch commands: always enabled; starts the test
	    program with the model name and counts as handled whether or not it
	    started. */
	bool launchSpeakerProbe (const CommandMsg& command);
};

/** Builds the application and its managers; once, after the GUI started and
    before the user settings are loaded. */
void createApplication ();

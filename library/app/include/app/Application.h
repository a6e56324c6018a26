#pragma once
// The one application object: the first child of the runtime root. It sets
// the program's identity, loads the user settings, the text variables and
// the command descriptions, offers the start-up steps (welcome log, command
// registration, theme, window mode, plug-in scan), answers the
// application-wide commands, decides quit and restart, shows the about box,
// makes the menu bar, and is what the GUI layer asks about the application
// (IApplication). The program's own application class derives from it.
//
// Requests arrive on the channel "Vyr.Application": "RequestRestart"
// (optional message text, optional non-zero number to restart without
// asking) and "RequestQuit" (optional result callback, told 0 at once and
// the quit's result when the desktop lets the application close).

#include "app/Component.h"
#include "platform/guiapi/IApplication.h"
#include "app/StringArray.h"

#include "core/object/SignalChannels.h"

class Attributes;
class Url;
class DebugMenuComponent;
class ApplicationSpecifics;

class Application: public Component,
				   public IApplication,
				   public IMenuBarExtension
{
public:
	DECLARE_CLASS (Application, Component)

	/** The channel "Vyr.Application" and its signals: the framework's string
	    ids of the same names (FrameworkStringIds). */
	static const CString& kChannel;
	static const CString& kRequestRestart;
	static const CString& kRequestQuit;
	static const CString& kUIInitialized;
	static const CString& kFeatureDisabled;
	/** The options value of the about box's dialog. */
	static constexpr int32_t kAboutOptions = 66;

	explicit Application (const CString& id = CString (), const String& company = String (),
	                      const String& title = String (), const String& version = String (), uint32_t flags = 0);
	/** A copy as Component copies, with the website text. */
	Application (const Application& prototype);
	~Application () override;

	/** The application, or null before one was made. */
	static Application* getInstance ();

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override { return new Application (*this); }

	/** A string parameter "appNameAndVersion" holding the text. */
	void setAppNameAndVersion (const String& text);
	/** The theme through the runtime root; on failure a warning alert and false. */
	bool loadTheme (const Url& location);
	void setWindowManagerMode (int32_t mode);
	/** Scans the system's plug-ins folder; true when plug-ins were found. */
	bool scanPlugIns ();
	/** The same for a folder: an empty or missing one means the system's. */
	bool scanPlugIns (const Url& folder);

	void setWebsite (const String& address) { website = address; }
	const String& getWebsite () const { return website; }
	bool isAboutShowing () const { return aboutShowing; }

	virtual void loadSettingsAndCommands ();
	/** Logs the welcome and registers the command descriptions. */
	virtual bool startup ();
	virtual void prepareQuit () {}
	/** Flushes the user settings and the clipboard. */
	virtual bool shutdown ();
	virtual void showAbout (bool silent);
	virtual void onRequestRestart (IMessage& message);
	virtual void onRequestQuit (IMessage& message);

	// IApplication
	const CString& getApplicationId () override;
	const String& getApplicationTitle () override { return getTitle (); }
	IUnknown* getApplicationStyle () override { return getVisualStyle (); }
	/** The menu bar (variant 0) with "menubar.xml" loaded, or null. */
	IUnknown* createMenuBar () override { return createMenuBar (0); }
	void processCommandLine (const StringArray& arguments) override {}
	int32_t applicationQueryA () override { return 0; }
	void onUIInitialized () override;
	int32_t applicationQueryB () override { return 0; }
	/** False when a component refuses to terminate. */
	bool quit () override;

	virtual IUnknown* createMenuBar (int32_t variant);

	// Command handlers
	virtual bool onQuit (const CommandMsg& command);
	virtual bool onAbout (const CommandMsg& command);
	virtual bool onOptions (const CommandMsg& command);
	virtual bool onKeyboardShortcuts (const CommandMsg& command);
	virtual bool onOpenSettingsFolder (const CommandMsg& command);
	virtual bool onHelpKeyboardShortcuts (const CommandMsg& command);
	virtual bool onWebsite (const CommandMsg& command);
	virtual bool onHelp (const CommandMsg& command);

	/** APPNAME, APPCOMPANY, APPVERSION (major.minor) and COPYYEAR. */
	virtual void setupTextVariables (Attributes& variables);
	// IMenuBarExtension
	void extendMenu (IUnknown* menu, const String& menuName) override {}

	// Component
	/** startup first: false gives 1 and leaves the children uninitialized. */
	tresult initialize (IUnknown* context) override;
	/** The children, then shutdown: 0 when it succeeded, else 1. */
	tresult terminate () override;
	IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) override;
	/** "File", "Help" and "Application", else Component's rule. */
	bool checkCommandCategory (const CommandMsg& command) override;
	bool interpretCommand (const CommandMsg& command) override;
	/** "Configuration": the configuration registry. */
	bool getProperty (Variant& value, const CString& name) override;

protected:
	ApplicationSpecifics* getSpecifics () const { return specifics; }
	DebugMenuComponent* getDebugMenu () const { return debugMenu; }

private:
	String website;
	ApplicationSpecifics* specifics = nullptr; ///< owned as a child
	DebugMenuComponent* debugMenu = nullptr;   ///< owned as a child
	SignalSource channel {kChannel};
	bool aboutShowing = false;

	void connectChannel ();
	void handleRestartMessage (IMessage& message) { onRequestRestart (message); }
	void handleQuitMessage (IMessage& message) { onRequestQuit (message); }
};

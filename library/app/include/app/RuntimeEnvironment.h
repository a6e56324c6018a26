#pragma once
// The root of the component tree: one process-wide component named "root"
// whose children are the application (first) and the program's managers.
// It starts and stops with the runtime (level 900), holds the application's
// identity, builds object URLs, keeps the global translation table made from
// the application's text variables, and loads the application theme whose
// style becomes every view's default visual style.

#include "app/Component.h"
#include "core/values/String.h"

class Attributes;
class Url;
struct ITranslationTable;
struct IVisualStyle;

/** What the host application tells of itself. */
struct ApplicationInfo
{
	String applicationId;
	String title;
	String version;
	String company;
};

struct IApplicationInfo: IUnknown
{
	virtual void getApplicationInfo (ApplicationInfo& info) = 0;

	static constexpr UID kIID {0x19FE4F9D, 0x9142, 0x4F6F, 0x9D, 0xAB, 0xAC, 0xE6, 0xA8, 0x4F, 0x1D, 0xD0};

protected:
	~IApplicationInfo () = default;
};

class RuntimeEnvironment: public Component,
						  public IApplicationInfo
{
public:
	DECLARE_CLASS (RuntimeEnvironment, Component)

	/** The one root, made on first use and kept until the process ends. */
	static RuntimeEnvironment& instance ();

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** Initializes the root with its own component interface as context;
	    false when a child fails (the earlier ones are terminated again). */
	static bool initializeRuntime ();
	/** Terminates the children from the last, drops the context, signals
	    "destroyed" and removes every child. */
	static void terminateRuntime ();

	/** The id, the title (or "root"), the version and the company. */
	void getApplicationInfo (ApplicationInfo& info) override;
	/** Asks the object published as the host application; false (info
	    untouched) when there is none or it tells nothing. */
	bool getHostApplicationInfo (ApplicationInfo& info);
	/** "object://" application id "/" path. */
	Url& makeObjectUrl (Url& url, const String& path);

	void setApplicationId (const CString& id) { applicationId = id; }
	const CString& getApplicationId () const { return applicationId; }
	void setCompany (const String& text) { company = text; }
	void setVersion (const String& text) { version = text; }
	bool isQuitRequested () const { return quitRequested; }
	void setQuitRequested (bool state) { quitRequested = state; }
	bool isRestartRequested () const { return restartRequested; }
	void setRestartRequested (bool state) { restartRequested = state; }

	/** A translation table for the main module, the application id and the
	    variables (string values; others by their text) becomes the global
	    one, in place of an earlier one. */
	bool setTextVariables (const Attributes& variables);
	void releaseTextVariables ();
	ITranslationTable* getTranslationTable () const;

	/** The theme from the first that exists of: the location, "<module
	    name>.<theme extension>" beside the main module, the module's location
	    with the theme extension, and the built-in resource "default". Its
	    style becomes the global default visual style (null on failure). */
	bool loadTheme (const Url& location);
	void unloadTheme ();
	/** Where the last loadTheme looked for the theme it loaded. */
	const String& getThemeLocation () const { return themeLocation; }

	bool isQuitting () const;
	/** This code is linked into the program itself. */
	bool isMainModule () const { return true; }

protected:
	RuntimeEnvironment ();
	~RuntimeEnvironment () override;

private:
	MutableCString applicationId;
	String company;
	String version;
	bool quitRequested = false;
	bool restartRequested = false;
	ITranslationTable* translationTable = nullptr;
	IVisualStyle* theme = nullptr;
	String themeLocation;
};

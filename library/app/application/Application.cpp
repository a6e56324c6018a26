/*
 * Sets up the application object, connects it to the runtime root, and carries it from start-up to
 * quit. The public constructor makes the object the current instance and registers the root with
 * the platform services; the destructor undoes this for the current instance alone. One command
 * table serves twice: its rows go to the registry during static initialisation, and
 * interpretCommand later searches the same rows for a handler. The quit command and the restart
 * and quit requests lead to quit, which asks the root for consent and takes its flags back when
 * refused. Settings are restored in loadSettingsAndCommands and flushed in shutdown, after the
 * components have terminated.
 */
#include "app/Application.h"

#include "app/Alert.h"
#include "app/ApplicationSpecifics.h"
#include "app/CommandTable.h"
#include "app/DebugMenuComponent.h"
#include "app/DialogRunner.h"
#include "app/FrameworkStringIds.h"
#include "app/RuntimeEnvironment.h"
#include "app/ShortcutOverview.h"
#include "app/UserCommands.h"
#include "app/UserOptionManager.h"
#include "app/VersionInfo.h"
#include "app/ViewBox.h"

#include "core/object/BaseRuntime.h"
#include "core/object/Message.h"
#include "core/portable/RefCounted.h"
#include "core/values/TranslationTable.h"
#include "core/values/Variant.h"
#include "params/StringParam.h"
#include "platform/gui/AlertService.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/CommandTable.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Gui.h"
#include "platform/gui/HelpManager.h"
#include "platform/gui/Menu.h"
#include "platform/gui/SystemShell.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/WindowManager.h"
#include "platform/files/SystemFolders.h"
#include "platform/system/Logger.h"
#include "platform/system/ObjectTable.h"
#include "platform/system/PlugInManager.h"
#include "platform/system/ScriptingManager.h"
#include "platform/system/SystemIdentity.h"
#include "storage/Attributes.h"
#include "storage/FileFilter.h"
#include "storage/FileUtilities.h"
#include "storage/IFileSystem.h"
#include "storage/Registry.h"
#include "storage/Settings.h"
#include "storage/Url.h"
#include "storage/XmlSettings.h"

DEFINE_CLASS (Application, Component, "Application");

// These are references, not copies, so a message sent with a FrameworkStringIds constant and a
// slot added with the name declared here use the same id object.
const CString& Application::kChannel = FrameworkStringIds::kApplicationChannel;
const CString& Application::kRequestRestart = FrameworkStringIds::kRequestRestart;
const CString& Application::kRequestQuit = FrameworkStringIds::kRequestQuit;
const CString& Application::kUIInitialized = FrameworkStringIds::kUIInitialized;
const CString& Application::kFeatureDisabled = FrameworkStringIds::kFeatureDisabled;

namespace {

// Set by the public constructor and cleared by the destructor of that same object. The copy
// constructor leaves it alone, so a copy can come and go without disturbing getInstance.
Application* theInstance = nullptr;

// Each row holds category, name, handler and flags. The null category in the last row ends both
// loops over the table, so new rows go above it. A row with a new category also needs that
// category in checkCommandCategory.
const CommandTableEntry<Application> applicationCommands[] = {
	{"File", "Quit", &Application::onQuit, 0},
	{"Help", "About", &Application::onAbout, 0},
	{"Help", "Contents", &Application::onHelp, 1},
	{"Help", "Context Help", &Application::onHelp, 1},
	{"Help", "Keyboard Shortcuts", &Application::onHelpKeyboardShortcuts, 0},
	{"Help", "Website", &Application::onWebsite, 0},
	{"Help", "Open Settings Folder", &Application::onOpenSettingsFolder, 0},
	{"Application", "Options", &Application::onOptions, 0},
	{"Application", "Keyboard Shortcuts", &Application::onKeyboardShortcuts, 0},
	{nullptr, nullptr, nullptr, 0},
};

// The lambda runs during static initialisation, so the rows are in the registry before startup
// calls registerAll. The bool exists to give the lambda an initialiser to run in. The table has to
// stay above it.
const bool commandsRegistered = [] {
	for (const auto* row = applicationCommands; row->category; row++)
		CommandRegistry::addCommand (row->category, row->name, row->flags, row->arguments);
	return true;
}();

// The texts of the scope "Application", looked up at each use: the text
// variables they expand may change with the application.
constexpr const char* kWelcomeText = "Welcome to %(1)!";
// The English text doubles as the lookup key in the translation table, so rewording it here also
// changes the key that a translation has to match.
constexpr const char* kThemeFailedText = "Failed to load Application Theme!";
constexpr const char* kScanningText = "Scanning Plug-Ins...";
constexpr const char* kNoPlugInFolderText = "Plug-In folder not found at:\n";
// $APPNAME is the variable that setupTextVariables fills with the root's title.
constexpr const char* kRestartQuestion = "Do you want to restart $APPNAME now?";

/** The key's translation; the key itself while no table is set. */
String applicationText (const char* key)
{
	if (!TranslationTable::hasGlobal ())
		return String (key);
	return TranslationTable::translate ("Application", key);
}

/** Keeps the window states in the user settings. */
class WindowStateSaver final: public RefCounted,
							  public SettingsSaver
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, SettingsSaver> (this, iid, object);
	}
	// Retain and release go to RefCounted whichever base they are called through, so the object
	// has one count that decides its lifetime.
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	void restore (Settings& settings) override { GetWindowManager ()->restoreWindowStates (settings); }
	void store (Settings& settings) override { GetWindowManager ()->storeWindowStates (settings); }
};

Variant textVariant (const String& text)
{
	return Variant (text.getObject (), true);
}

bool isNonZeroNumber (const Variant& value)
{
	// The integer 1 and the float 0.5 give true; 0 and 0.0 give false. A value of another type,
	// such as the string "1", gives false as well.
	return (value.isInt () && value.getInt () != 0) || (value.isFloat () && value.getFloat () != 0.0);
}

} // namespace

Application::Application (const CString& id, const String& company, const String& title, const String& version,
                          uint32_t flags)
: Component (String ("Application"), title)
{
	// Set before the calls below, so that code they reach can already find the application through
	// getInstance.
	theInstance = this;

	RuntimeEnvironment& root = RuntimeEnvironment::instance ();
	root.setApplicationId (id);
	// The root takes over the creator's reference: the application goes with the root's children.
	root.addComponent (this);
	// Title, company and version are kept in the root as well, because setupTextVariables reads
	// them back from there.
	root.setTitle (title);
	root.setCompany (company);
	root.setVersion (version);

	GetAlertService ()->setDefaultCaption (title);
	// The handler is the root, not this object. The cast selects the root's ICommandHandler base;
	// the destructor repeats the same cast so that it unregisters the same pointer.
	GetCommandTable ()->registerGlobalHandler (static_cast<ICommandHandler*> (&root));
	GetObjectTable ()->registerObject (root.asObject (), id, IObjectTable::kHostApp);
	GetSystem ()->setApplicationIdentity (company, title, flags);
	FileFilter::getVariables ().setEntry (String ("Application.identity"), String (id));

	specifics = createApplicationSpecifics ();
	addComponent (specifics);
	debugMenu = new DebugMenuComponent;
	addComponent (debugMenu);

	connectChannel ();
}

// Copies the component part and the website. Nothing is registered and the channel is not
// connected, so a copy does not react to restart or quit requests.
Application::Application (const Application& prototype)
: Component (prototype),
  IApplication (),
  IMenuBarExtension (),
  website (prototype.website)
{}

Application::~Application ()
{
	// The slots call members of this object, so they go first. This comes before the instance
	// check because it applies to a copy too.
	getSignalSlots ().removeAll ();
	// A copy made by clone never took the application's place.
	if (theInstance != this)
		return;
	theInstance = nullptr;
	RuntimeEnvironment& root = RuntimeEnvironment::instance ();
	// Undoes the constructor's registrations while the root is still reachable through its own
	// instance function.
	GetCommandTable ()->unregisterGlobalHandler (static_cast<ICommandHandler*> (&root));
	root.unloadTheme ();
	root.releaseTextVariables ();
	GetObjectTable ()->unregisterObject (root.asObject ());
}

Application* Application::getInstance ()
{
	return theInstance;
}

tresult Application::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Component, IApplication, IMenuBarExtension> (this, iid, object);
}

void Application::connectChannel ()
{
	// Without a subject there is nothing to listen to; the application then works, but requests
	// sent over the channel do not reach it.
	ISubject* subject = channel.getSubject ();
	if (subject == nullptr)
		return;
	// Each slot is tied to one message id, so a restart request and a quit request arrive in
	// separate handlers.
	getSignalSlots ().add (
		new MemberSlot<Application> (subject, this, &Application::handleRestartMessage, kRequestRestart));
	getSignalSlots ().add (new MemberSlot<Application> (subject, this, &Application::handleQuitMessage, kRequestQuit));
}

void Application::setAppNameAndVersion (const String& text)
{
	if (IParameter* param = getParams ().addString ("appNameAndVersion", 0))
		param->setValue (textVariant (text), false);
}

// Start-up ----------------------------------------------------------------------

void Application::loadSettingsAndCommands ()
{
	XmlSettings& settings = Settings::instance ();
	// The name comes before restore, so that restore already works under the application's title.
	settings.setName (getTitle (), 1);
	settings.restore ();
	settings.addSaver (new WindowStateSaver);

	RuntimeEnvironment& root = RuntimeEnvironment::instance ();
	// The variables are built here just for the case that no global translation table is set yet.
	if (!TranslationTable::hasGlobal ())
	{
		AutoPtr<Attributes> variables (new Attributes);
		setupTextVariables (*variables);
		root.setTextVariables (*variables);
	}

	Url commands;
	// kLoadReplace is the mode in which the command table takes in the key assignments of this
	// resource.
	commands.setUrl (String ("resource:///commands.xml"), Url::kFile);
	GetCommandTable ()->loadCommands (commands, ICommandTable::kLoadReplace);
}

void Application::setupTextVariables (Attributes& variables)
{
	// Title, company and version come from the root, so the constructor must have stored them
	// before this runs.
	RuntimeEnvironment& root = RuntimeEnvironment::instance ();
	ApplicationInfo info;
	root.getApplicationInfo (info);
	variables.setAttribute ("APPNAME", textVariant (root.getTitle ()));
	variables.setAttribute ("APPCOMPANY", textVariant (info.company));
	variables.setAttribute ("APPVERSION", textVariant (VersionInfo::fromString (info.version).toString (2)));
	variables.setAttribute ("COPYYEAR", textVariant (String ("2020")));
}

bool Application::startup ()
{
	String welcome;
	// The title replaces %(1): with the untranslated text and the title "Demo" the log reads
	// "Welcome to Demo!".
	welcome.appendFormat (applicationText (kWelcomeText), textVariant (getTitle ()));
	GetLogger ()->logEvent (ILogger::kInformation, welcome);
	// Hands on the commands collected during static initialisation, among them the rows of
	// applicationCommands.
	CommandRegistry::registerAll ();
	return true;
}

tresult Application::initialize (IUnknown* context)
{
	// Start-up precedes the base class, so a false result stops initialisation before
	// Component::initialize has been called.
	if (!startup ())
		return kResultFalse;
	return Component::initialize (context);
}

tresult Application::terminate ()
{
	// The components terminate first, so settings they still change on the way out are part of the
	// flush in shutdown. The returned result is that of shutdown alone.
	Component::terminate ();
	return shutdown () ? kResultOk : kResultFalse;
}

bool Application::shutdown ()
{
	Settings::instance ().flush ();
	GetClipboard ()->flush ();
	return true;
}

bool Application::loadTheme (const Url& location)
{
	if (RuntimeEnvironment::instance ().loadTheme (location))
		return true;
	// The user is told here and the caller still gets false, so a caller need not show a second
	// message.
	Alert::warn (applicationText (kThemeFailedText));
	return false;
}

void Application::setWindowManagerMode (int32_t mode)
{
	GetWindowManager ()->setWindowMode (mode);
}

bool Application::scanPlugIns ()
{
	// An empty location makes the other overload choose the system's plug-in folder.
	return scanPlugIns (Url ());
}

bool Application::scanPlugIns (const Url& given)
{
	GetLogger ()->logEvent (ILogger::kInformation, applicationText (kScanningText));

	Url folder (given);
	// A folder that is empty or does not exist is replaced by the system's plug-in folder, so a
	// stale path does not prevent the scan.
	if (folder.isEmpty () || !GetFileSystem ().fileExists (folder))
	{
		folder = Url ();
		FileUtilities::getSystemFolder (folder, PlatformFiles::SystemFolders::kPlugIns);
	}
	String path;
	// The folder is tested again because it may now be the system's, which can be missing too. The
	// last condition also fills path, which the scan needs.
	if (!folder.isEmpty () && GetFileSystem ().fileExists (folder) && folder.getNativePathString (path))
	{
		AutoPtr<FileFilter> filter (new FileFilter);
		Url filterLocation;
		filterLocation.setUrl (String ("resource:///pluginfilter.xml"), Url::kFile);
		// The filter is optional: if it cannot be loaded, the scan runs with a null filter instead
		// of being given up.
		bool filtered = filter->loadFromFile (filterLocation);
		int32_t found = GetPlugInManager ()->scanFolder (MutableCString (path, TextEncoding::kUTF8).str (), "Native",
		                                                 true, filtered ? filter->asUnknown () : nullptr);
		// A folder that exists but yields no plug-ins gives false without a warning; the warning
		// below is for a folder that could not be used.
		return found > 0;
	}

	// Names the folder tried last, which is the system's when the given one was replaced.
	folder.getNativePathString (path);
	String text (applicationText (kNoPlugInFolderText));
	text.append (path);
	Alert::warn (text);
	return false;
}

// Quit and restart --------------------------------------------------------------

bool Application::quit ()
{
	// A quit already under way counts as success, so a repeated call neither asks the root again
	// nor repeats the preparations.
	if (GetGUI ()->isQuitting (0))
		return true;
	RuntimeEnvironment& root = RuntimeEnvironment::instance ();
	// Raised before canTerminate, so that code consulted there can tell that a quit is being asked
	// for.
	root.setQuitRequested (true);
	if (root.canTerminate ())
	{
		// From here on there is no way back, so preparation and the notice to scripting wait until
		// the root has agreed, and the GUI is told to quit last.
		prepareQuit ();
		GetScriptingManager ()->applicationQuits (1);
		GetGUI ()->quit (0);
		return true;
	}
	root.setQuitRequested (false);
	// onRequestRestart raises this flag before it calls quit. Left standing after a refusal, it
	// would turn a later plain quit into a restart.
	root.setRestartRequested (false);
	return false;
}

void Application::onRequestRestart (IMessage& message)
{
	// Argument 0 is an optional reason, argument 1 an optional number that suppresses the
	// question. With "Language changed" alone, the user sees that text, a blank line and the
	// question; with "Language changed" and 1, nothing is asked.
	String text;
	if (message.getArgCount () > 0)
	{
		String first;
		if (message.getArg (0).isString ())
			message.getArg (0).toString (first);
		text.append (first);
		text.append (String ("\n\n"));
	}
	text.append (applicationText (kRestartQuestion));

	bool withoutAsking = message.getArgCount () > 1 && isNonZeroNumber (message.getArg (1));
	// An answer of 0 goes on with the restart; a different answer drops the request before a flag
	// has been set.
	if (!withoutAsking && Alert::ask (text, 0) != 0)
		return;
	if (!GetDesktop ()->canCloseApplication ())
		return;
	// Set after the question and the desktop's check, so that an early return leaves no flag
	// behind. If the root refuses, quit clears it.
	RuntimeEnvironment::instance ().setRestartRequested (true);
	quit ();
}

void Application::onRequestQuit (IMessage& message)
{
	// The callback is optional. A missing argument, one that is not an object, or an object
	// without the interface leaves it null, and the request proceeds unreported.
	AutoPtr<IResultCallback> callback;
	if (message.getArgCount () > 0 && message.getArg (0).isObject ())
		callback = queryAs<IResultCallback> (message.getArg (0).getObject ());
	// The callback hears 0 before the desktop is asked. If the desktop refuses, that remains its
	// one answer; otherwise a second call brings the outcome of quit.
	if (callback)
		callback->onResult (0);
	if (!GetDesktop ()->canCloseApplication ())
		return;
	bool quitting = quit ();
	if (callback)
		callback->onResult (quitting ? 1 : 0);
}

void Application::onUIInitialized ()
{
	// Sent over the same channel on which the restart and quit requests arrive.
	Message initialized (kUIInitialized);
	channel.signal (initialized);
}

const CString& Application::getApplicationId ()
{
	return RuntimeEnvironment::instance ().getApplicationId ();
}

// About box, views and the menu bar ---------------------------------------------

void Application::showAbout (bool silent)
{
	// The flag is set while the dialog runs, so an About command that comes in during that time
	// does not open a second box.
	if (silent || aboutShowing)
		return;
	AutoPtr<IUnknown> view (createView (CString ("AboutApplication"), Variant (), Rect ()));
	if (!view)
		return;
	// Set after the view exists; a failed createView returns earlier and cannot leave the flag
	// standing.
	aboutShowing = true;
	DialogRunner runner;
	runner.run (view, kAboutOptions);
	aboutShowing = false;
}

// Null when there is no visual style or the style does not create the view. The caller takes over
// the returned reference, as showAbout does with its AutoPtr.
IUnknown* Application::createView (const CString& name, const Variant& data, const Rect& bounds)
{
	AutoPtr<IVisualStyle> style = queryAs<IVisualStyle> (getVisualStyle ());
	if (!style)
		return nullptr;
	IUnknown* view = style->createView (name);
	// Makes this object the view's controller, which ties the view to the application that asked
	// for it.
	if (view)
		ViewBox::of (view).setController (asObject ());
	return view;
}

IUnknown* Application::createMenuBar (int32_t variant)
{
	IMenuBar* menuBar = GetPlugInManager ()->createObject<IMenuBar> (kMenuBarClassUID);
	if (menuBar == nullptr)
		return nullptr;
	Url location;
	location.setUrl (String ("resource:///menubar.xml"), Url::kFile);
	// The menu bar receives this object as its extension, and the global translation table for its
	// texts.
	menuBar->loadMenus (location, static_cast<IMenuBarExtension*> (this), TranslationTable::getGlobal ());
	return menuBar;
}

// Commands ----------------------------------------------------------------------

bool Application::checkCommandCategory (const CommandMsg& command)
{
	// These are the categories used in applicationCommands. Others are left to the base class.
	if (command.category == "File" || command.category == "Help" || command.category == "Application")
		return true;
	return Component::checkCommandCategory (command);
}

bool Application::interpretCommand (const CommandMsg& command)
{
	// The first matching row wins. A row with an empty name would take its whole category, so it
	// would belong below the named rows. "Help" with an unlisted name passes the loop and ends at
	// the base class.
	for (const auto* row = applicationCommands; row->category; row++)
	{
		if (command.category != row->category)
			continue;
		if (row->name && row->name[0] != 0 && command.name != row->name)
			continue;
		// The handler's answer is final: a false, as onKeyboardShortcuts can give, does not lead
		// on to the base class.
		return (this->*(row->handler)) (command);
	}
	return Component::interpretCommand (command);
}

bool Application::onQuit (const CommandMsg& command)
{
	// checkOnly asks whether the command is available, so the handlers answer without acting on
	// it.
	if (command.checkOnly)
		return true;
	// The desktop has the first chance to deal with the command; quit runs when it declines. The
	// command counts as handled even if the root then refuses.
	if (!GetDesktop ()->handleQuitCommand (static_cast<ICommandHandler*> (this), command))
		quit ();
	return true;
}

bool Application::onAbout (const CommandMsg& command)
{
	if (!command.checkOnly)
		showAbout (false);
	return true;
}

bool Application::onOptions (const CommandMsg& command)
{
	if (!command.checkOnly)
		UserOptionManager::instance ().runDialog (nullptr, nullptr);
	return true;
}

bool Application::onKeyboardShortcuts (const CommandMsg& command)
{
	UserOptionManager& options = UserOptionManager::instance ();
	// This test stands before checkOnly, so the command reports itself unavailable both when asked
	// and when run while the scheme option exists.
	if (options.findOption (String ("CommandSchemeOption")))
		return false;
	if (command.checkOnly)
		return true;
	// Prefers the options dialog opened at the shortcut editor, and falls back to the separate
	// editor when no such option is registered.
	if (UserOption* editor = options.findOption (String ("CommandEditorOption")))
		options.runDialog (nullptr, editor);
	else
		runShortcutEditor ();
	return true;
}

bool Application::onOpenSettingsFolder (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	Url folder;
	// If the folder cannot be determined nothing is opened, yet the command still counts as
	// handled.
	if (FileUtilities::getSystemFolder (folder, PlatformFiles::SystemFolders::kAppSettings))
		GetSystemShell ()->openUrl (folder);
	return true;
}

bool Application::onHelpKeyboardShortcuts (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	// The counterpart of onKeyboardShortcuts: with the scheme option present the help topic is
	// shown, otherwise the overview built by the application.
	if (UserOptionManager::instance ().findOption (String ("CommandSchemeOption")))
		GetHelpManager ()->showHelpTopic (String ("Keyboard Shortcuts"));
	else
		showShortcutOverview ();
	return true;
}

bool Application::onWebsite (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	Url address;
	address.setUrl (website, Url::kFile);
	GetSystemShell ()->openUrl (address);
	return true;
}

bool Application::onHelp (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	// Two table rows share this handler, so the name decides between them; a third row for it
	// would need a branch here.
	if (command.name == "Context Help")
		GetHelpManager ()->showContextHelp ();
	else if (command.name == "Contents")
		GetHelpManager ()->showHelpTopic (String ("Contents"));
	return true;
}

// Scripting ---------------------------------------------------------------------

bool Application::getProperty (Variant& value, const CString& name)
{
	// Exposes the registry object under this name; other names go to the base class.
	if (name == "Configuration")
	{
		value = Variant (static_cast<IUnknown*> (Registry::instance ().asUnknown ()), true);
		return true;
	}
	return Component::getProperty (value, name);
}

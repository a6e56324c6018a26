#include "speaker/app/SpeakerApp.h"

#include "speaker/app/AppSpeakerServices.h"
#include "speaker/app/GroupInspector.h"
#include "speaker/app/NetworkSetupManager.h"
#include "speaker/app/SpeakerDialogs.h"
#include "speaker/app/SpeakerInspector.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/VenueManager.h"

#include "speaker/SpeakerLinkManager.h"
#include "speaker/SpeakerRootComponent.h"
#include "speaker/eq/EQComponent.h"

#include "BuildInfo.h"

#include "app/RuntimeEnvironment.h"
#include "core/object/Message.h"
#include "devicenet/INetworkManager.h"
#include "devicenet/ZQNet.h"
#include "platform/files/SystemFolders.h"
#include "platform/gui/Menu.h"
#include "platform/system/ExecutableLoader.h"
#include "platform/system/ServiceManager.h"
#include "storage/FileUtilities.h"
#include "storage/Url.h"

#include <cstring>

DEFINE_CLASS_HIDDEN (SpeakerApp, Application, "SpeakerApp");

namespace {

// Models the speaker test program takes as its one argument.
const std::vector<const char*> probeModels = {"ZeltJ5", "ZeltJ6", "ZeltJ7", "KV2", "KV3"};

// The command names, "Launch <model>", made once so the table can point at them.
const std::vector<std::string>& launchNames ()
{
	static const std::vector<std::string> names = [] {
		std::vector<std::string> made;
		for (const char* model : probeModels)
			made.push_back (std::string ("Launch ") + model);
		return made;
	}();
	return names;
}

constexpr const char* kApplicationCategory = "Application";

const std::vector<CommandTableEntry<SpeakerApp>>& commandTable ()
{
	static const std::vector<CommandTableEntry<SpeakerApp>> table = [] {
		std::vector<CommandTableEntry<SpeakerApp>> rows;
		for (const std::string& name : launchNames ())
			rows.push_back ({kApplicationCategory, name.c_str (), &SpeakerApp::launchSpeakerProbe, 0});
		rows.push_back ({nullptr, nullptr, nullptr, 0});
		return rows;
	}();
	return table;
}

const bool commandsRegistered = [] {
	for (const auto& row : commandTable ())
		if (row.category)
			CommandRegistry::addCommand (row.category, row.name, row.flags, row.arguments);
	return true;
}();

Url& themeLocation ()
{
	static Url* location = new Url;
	return *location;
}

// The device network the speakers are reached through: the speaker list's,
// or the process's before there is a list.
INetworkManager& deviceNetwork ()
{
	if (SpeakerNetworkManager* speakers = SpeakerNetworkManager::peek ())
		return speakers->getNetworkManager ();
	return *ZQGetNetworkManager ();
}

} // namespace

SpeakerApp::SpeakerApp ()
: Application (CString (kApplicationId), String (kCompany), String (kTitle), String (kVersion), 0)
{
	setAppNameAndVersion (makeNameAndVersion ());
}

SpeakerApp::SpeakerApp (const SpeakerApp& prototype)
: Application (prototype)
{}

SpeakerApp* SpeakerApp::getInstance ()
{
	Application* application = Application::getInstance ();
	return application && application->isClass (classRecord) ? static_cast<SpeakerApp*> (application) : nullptr;
}

String SpeakerApp::makeNameAndVersion ()
{
	String text (kTitle);
	text.appendASCII (" ");
	text.appendASCII (kVersion);
	text.appendASCII (" " ZC_BUILD_SYSTEM " " ZC_BUILD_PROCESSOR " (Built on " ZC_BUILD_DATE ")");
	return text;
}

const std::vector<const char*>& SpeakerApp::getProbeModels ()
{
	return probeModels;
}

void SpeakerApp::setThemeLocation (const Url& location)
{
	themeLocation () = location;
}

// Start and stop ----------------------------------------------------------------

bool SpeakerApp::startup ()
{
	if (!Application::startup ())
		return false;
	if (!loadTheme (themeLocation ()))
		return false;
	setWindowManagerMode (1);
	scanPlugIns ();
	GetServiceManager ()->start ();
	// Device discovery begins; a network that does not start shows its own error.
	SpeakerNetworkManager::instance ().startNetwork ();
	return true;
}

bool SpeakerApp::shutdown ()
{
	SpeakerNetworkManager::instance ().stopNetwork ();
	GetServiceManager ()->stop ();
	return Application::shutdown ();
}

void SpeakerApp::notify (ISubject* subject, IMessage& message)
{
	if (messageIdEquals (message, "appResumed"))
		deviceNetwork ().resetDiscovery ();
	else if (messageIdEquals (message, "appSuspended") || messageIdEquals (message, "appInactive"))
	{
		SpeakerNetworkManager::instance ().selectAll (false);
		INetworkManager& network = deviceNetwork ();
		network.processTick ();
		network.flush (kSuspendFlushTime);
	}
	Application::notify (subject, message);
}

// Commands ----------------------------------------------------------------------

bool SpeakerApp::interpretCommand (const CommandMsg& command)
{
	// A launch command is always handled, so false means no row of ours matched.
	if (lookupCommand (commandTable ().data (), this, command))
		return true;
	return Application::interpretCommand (command);
}

bool SpeakerApp::launchSpeakerProbe (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	Url program;
	if (!FileUtilities::getSystemFolder (program, PlatformFiles::SystemFolders::kAppSupport))
		return true;
	program.descend (String (kProbeProgram), Url::kFile);
	String path;
	program.getNativePathString (path);
	const char* name = command.name.str () ? command.name.str () : "";
	std::string model = strlen (name) > 7 ? std::string (name + 7) : std::string ();
	// Not awaited; a missing test program is not the user's concern.
	GetExecutableLoader ()->startExecutable (MutableCString (path, TextEncoding::kUTF8).str (), {model});
	return true;
}

void SpeakerApp::buildSpeakerProbeMenu (IUnknown* menu, const String& menuName)
{
	if (MutableCString (menuName, TextEncoding::kUTF8) != kProbeMenu)
		return;
	AutoPtr<IMenu> target = queryAs<IMenu> (menu);
	if (!target)
		return;
	for (const auto& row : commandTable ())
		if (row.category)
			target->addCommandItem (String (row.name), CString (row.category), CString (row.name), nullptr);
}

// Creation ----------------------------------------------------------------------

void createApplication ()
{
	// The speaker model asks the program through these from the first speaker on.
	static AppSpeakerServices services;
	SpeakerAppServices::install (&services);

	new SpeakerApp; // owned by the runtime root from here on
	EQComponent::registerClasses (true);
	SpeakerRootComponent::loadComponentDefinitions ();

	SpeakerInspector::instance ();
	GroupInspector::instance ();
	VenueManager::instance ();
	// The speaker model makes its link manager on first use (a group
	// inspector's speaker may have done so already) without placing it; the
	// root takes it over here, like every application-wide manager.
	SpeakerLinkManager& links = SpeakerLinkManager::instance ();
	if (links.getParent () == nullptr)
		RuntimeEnvironment::instance ().addComponent (&links);
	// The Wi-Fi setup follows the speakers from the start, so that their
	// networks are listed when the user opens it; the dialogs' commands.
	NetworkSetupManager::instance ();
	SpeakerDialogs::instance ();
}

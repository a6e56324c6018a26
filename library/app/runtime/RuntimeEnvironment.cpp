/*
 * Provides the root component of the program, which is brought up and taken down by a registered
 * initializer and terminator. It answers questions about the application, owns the table of text
 * variables and the loaded theme, and installs both as process-wide defaults. Because other code
 * reads those defaults, each one is withdrawn before the object behind it is released. loadTheme
 * hands the global translation table to the theme, so text variables meant for it must be set
 * first.
 */
#include "app/RuntimeEnvironment.h"

#include "app/ViewBox.h"

#include "core/object/BaseRuntime.h"
#include "core/object/Message.h"
#include "core/values/TranslationTable.h"
#include "platform/files/NativeFileSystem.h"
#include "platform/gui/Gui.h"
#include "platform/gui/ThemeManager.h"
#include "platform/system/LocaleManager.h"
#include "platform/system/ModuleServices.h"
#include "platform/system/ObjectTable.h"
#include "storage/Attributes.h"
#include "storage/Url.h"

#include <string>
#include <vector>

DEFINE_CLASS_ABSTRACT (RuntimeEnvironment, Component, "RuntimeEnvironment");

namespace {

const Initializer runtimeStart ([] { return RuntimeEnvironment::initializeRuntime (); }, "Runtime", 900);
const Terminator runtimeEnd ([] { RuntimeEnvironment::terminateRuntime (); }, 900);

std::string utf8 (const String& text)
{
	return MutableCString (text, TextEncoding::kUTF8).str ();
}

String fromUtf8 (const std::string& text)
{
	String out;
	out.appendCString (TextEncoding::kUTF8, text.c_str (), int32_t (text.size ()));
	return out;
}

bool exists (const std::string& path)
{
	return !path.empty () && PlatformFiles::NativeFileSystem::exists (path);
}

/** The module's path with its extension replaced: "<folder>/<stem>.<extension>". */
std::string besideModule (const std::string& module, const std::string& extension)
{
	// "/opt/app/tool.exe" with "skin" gives "/opt/app/tool.skin". A dot counts only after the
	// first character of the file name: in "/opt/my.app/tool" the last dot is at 7 and the name
	// starts at 12, so nothing is cut and the result is "/opt/my.app/tool.skin".
	size_t slash = module.rfind ('/');
	size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
	size_t dot = module.rfind ('.');
	std::string stem = dot != std::string::npos && dot > nameStart ? module.substr (0, dot) : module;
	return stem + "." + extension;
}

} // namespace

RuntimeEnvironment& RuntimeEnvironment::instance ()
{
	// Never destroyed: objects released late at exit may still ask for it.
	static RuntimeEnvironment* root = new RuntimeEnvironment;
	return *root;
}

RuntimeEnvironment::RuntimeEnvironment ()
: Component (String ("root"))
{}

RuntimeEnvironment::~RuntimeEnvironment ()
{
	removeAll ();
}

tresult RuntimeEnvironment::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Component, IApplicationInfo> (this, iid, object);
}

bool RuntimeEnvironment::initializeRuntime ()
{
	RuntimeEnvironment& root = instance ();
	return root.initialize (root.asComponent ()) == kResultOk;
}

void RuntimeEnvironment::terminateRuntime ()
{
	RuntimeEnvironment& root = instance ();
	// The order matters to listeners: "destroyed" is sent after terminate but before removeAll, so
	// the children are still attached when it arrives.
	root.terminate ();
	Message destroyed ("destroyed");
	root.signal (destroyed);
	root.removeAll ();
}

void RuntimeEnvironment::getApplicationInfo (ApplicationInfo& info)
{
	info.applicationId = String ();
	applicationId.toString (info.applicationId, TextEncoding::kUTF8);
	info.title = getTitle ();
	info.version = version;
	info.company = company;
}

bool RuntimeEnvironment::getHostApplicationInfo (ApplicationInfo& info)
{
	// The host is found by its registered name. When there is none, info stays untouched and the
	// caller gets false.
	AutoPtr<IApplicationInfo> host = queryAs<IApplicationInfo> (GetObjectTable ()->getObjectByName ("hostapp"));
	if (!host)
		return false;
	host->getApplicationInfo (info);
	return true;
}

Url& RuntimeEnvironment::makeObjectUrl (Url& url, const String& path)
{
	// The application id serves as the host part, so the URL names an object within this
	// application.
	String host;
	applicationId.toString (host, TextEncoding::kUTF8);
	url.setProtocol (String ("object"));
	url.setHost (host);
	url.setPath (path, Url::kFile);
	return url;
}

bool RuntimeEnvironment::setTextVariables (const Attributes& variables)
{
	std::vector<MutableCString> names;
	std::vector<CString> nameViews;
	std::vector<String> values;
	for (int32_t i = 0; i < variables.countAttributes (); i++)
	{
		MutableCString name;
		Variant value;
		// An attribute that cannot be read or has no text form is skipped before either push,
		// which keeps names and values paired by index.
		if (!variables.getAttributeName (name, i) || !variables.getAttributeValue (value, i))
			continue;
		String text;
		if (!value.toString (text))
			continue;
		names.push_back (name);
		values.push_back (text);
	}
	// The views are taken only once names has stopped growing, since a push_back can move the
	// strings it holds.
	for (const MutableCString& name : names)
		nameViews.push_back (name);
	// The old table goes first, because the member is about to be overwritten and would no longer
	// lead to it.
	releaseTextVariables ();
	translationTable = GetLocaleManager ()->createTranslationTable (GetMainModule (), applicationId, nameViews.data (),
	                                                                values.data (), int32_t (values.size ()));
	TranslationTable::setGlobal (translationTable);
	return true;
}

void RuntimeEnvironment::releaseTextVariables ()
{
	if (!translationTable)
		return;
	// The global table is cleared only if it is still ours; one installed by someone else since
	// then stays in place.
	if (TranslationTable::getGlobal () == translationTable)
		TranslationTable::clearGlobal ();
	GetLocaleManager ()->releaseTranslationTable (translationTable);
	translationTable = nullptr;
}

ITranslationTable* RuntimeEnvironment::getTranslationTable () const
{
	return TranslationTable::getGlobal ();
}

bool RuntimeEnvironment::loadTheme (const Url& location)
{
	IThemeManager* themes = GetThemeManager ();
	std::string extension = themes->getThemeFileExtension ();
	std::string candidate;
	String given;
	// The given location wins only if it has a native path and the file exists; otherwise the
	// search goes on without an error.
	if (!location.isEmpty () && location.getNativePathString (given) && exists (utf8 (given)))
		candidate = utf8 (given);

	// Else the theme file named as the program, beside it.
	String moduleText;
	std::string module;
	if (GetModuleLocation (moduleText, GetMainModule ()) == kResultOk)
		module = utf8 (moduleText);
	if (candidate.empty () && !module.empty ())
	{
		std::string beside = besideModule (module, extension);
		if (exists (beside))
			candidate = beside;
	}
	// The built-in theme is the last resort and is not checked for existence, so a missing one
	// shows up as a failed loadTheme.
	if (candidate.empty ())
		candidate = "resource:///default." + extension;

	// The previous theme is gone before the new one is tried. If loading fails, theme and the
	// default style are null, while themeLocation still names the file that was tried.
	unloadTheme ();
	themeLocation = fromUtf8 (candidate);
	IVisualStyle* style = nullptr;
	tresult result = themes->loadTheme (style, themeLocation, applicationId, TranslationTable::getGlobal ());
	theme = result == kResultOk ? style : nullptr;
	ViewBox::setDefaultStyle (theme);
	return result == kResultOk;
}

void RuntimeEnvironment::unloadTheme ()
{
	if (!theme)
		return;
	// Views must stop using the style as their default before the theme manager unloads it.
	ViewBox::setDefaultStyle (nullptr);
	GetThemeManager ()->unloadTheme (theme);
	theme = nullptr;
}

bool RuntimeEnvironment::isQuitting () const
{
	return GetGUI ()->isQuitting (0);
}

#include "speaker/app/ProgramRun.h"
#include "speaker/app/ScenarioRunner.h"

#include "platform/gui/Gui.h"
#include "platform/gui/GraphicsText.h"

#if ZC_DESKTOP
#include "speaker/app/DialogView.h"
#include "speaker/app/MainWindowContent.h"
#include "speaker/app/MainWindowProbe.h"
#include "speaker/app/SpeakerApp.h"

#include "storage/Settings.h"
#include "storage/XmlSettings.h"

#include "platform/gui/Dialog.h"
#include "platform/gui/View.h"
#include "platform/gui/WindowManager.h"
#include "platform/guidesktop/DesktopGui.h"
#include "platform/guidesktop/DesktopWindow.h"
#include "platform/system/SystemTicks.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

namespace {

/** A test hook, on only with ZC_WINDOW_PROBE naming a folder: when a file
    "request" appears there holding a name (letters, digits, "-" and "_"),
    the window paints what is pending, then the program writes its own
    render of the root view (NAME.png, at the window's scale), the main
    window's description (NAME.json, MainWindowProbe.h) and last NAME.done,
    and removes the request. A test compares the render with the screen.
    The description's "dialogs" lists the dialogs on screen, the latest
    last (DialogView.h), each rendered as NAME-dialogN.png. "native" lists
    the native widgets shown over the window's views (a dialog's over its
    own), each with the place its view gives it, the rectangle GTK gave
    it and the part of that shown inside the views that hold it:
    {"place": [l, t, r, b], "box": [l, t, r, b], "shown": [l, t, r, b]}. */
class WindowProbe final: public OwnedIdleTask
{
public:
	static constexpr int64_t kPeriod = 50;

	WindowProbe (std::filesystem::path folder, DesktopWindow* window)
	: folder (std::move (folder)),
	  window (window)
	{}

	void onIdle () override
	{
		int64_t now = GetSystemTicks ();
		if (now - lastLook < kPeriod)
			return;
		lastLook = now;
		std::error_code error;
		std::filesystem::path request = folder / "request";
		if (!std::filesystem::is_regular_file (request, error))
			return;
		std::string name;
		std::ifstream (request) >> name;
		std::filesystem::remove (request, error);
		if (name.empty () ||
		    name.find_first_not_of ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
		        std::string::npos)
			return;
		answer (name);
	}

private:
	std::filesystem::path folder;
	DesktopWindow* window;
	int64_t lastLook = 0;

	static std::string rectText (const Rect& rect)
	{
		return "[" + std::to_string (rect.left) + ", " + std::to_string (rect.top) + ", " +
		       std::to_string (rect.right) + ", " + std::to_string (rect.bottom) + "]";
	}

	static std::string describeNative (const DesktopWindow* shown)
	{
		std::string list;
		for (const DesktopWindow::NativePlacement& placement : shown->getNativePlacements ())
			list += std::string (list.empty () ? "" : ", ") + "{\"place\": " + rectText (placement.place) +
			        ", \"box\": " + rectText (placement.allocation) + ", \"shown\": " + rectText (placement.shown) +
			        "}";
		return "[" + list + "]";
	}

	void answer (const std::string& name)
	{
		MainWindowContent* content = MainWindowScreen::getContent ();
		IView* root = content ? content->getRootView () : nullptr;
		if (!root)
			return;
		content->refresh ();
		window->paintNow ();
		const Rect& size = root->getSize ();
		std::string picture = (folder / (name + ".png")).string ();
		ViewRendering::writePng (root, size.getWidth (), size.getHeight (), DesktopGui::getScale (), picture.c_str ());
		std::string description = MainWindowProbe::describe (*content);
		description.insert (description.size () - 1, ", \"scale\": " + std::to_string (DesktopGui::getScale ()));
		description.insert (description.size () - 1, ", \"native\": " + describeNative (window));
		std::string dialogs;
		int32_t count = 0;
		for (IView* view : Dialogs::getOpen ())
			if (DialogView* dialog = DialogView::of (view))
			{
				std::string shown = (folder / (name + "-dialog" + std::to_string (count++) + ".png")).string ();
				const Rect& dialogSize = view->getSize ();
				ViewRendering::writePng (view, dialogSize.getWidth (), dialogSize.getHeight (), DesktopGui::getScale (),
				                         shown.c_str ());
				std::string shownDialog = dialog->describe ();
				if (DesktopWindow* dialogWindow = DesktopWindow::fromRootView (view))
					shownDialog.insert (shownDialog.size () - 1, ", \"native\": " + describeNative (dialogWindow));
				dialogs += std::string (dialogs.empty () ? "" : ", ") + shownDialog;
			}
		description.insert (description.size () - 1, ", \"dialogs\": [" + dialogs + "]");
		std::ofstream (folder / (name + ".json")) << description << "\n";
		std::ofstream (folder / (name + ".done")) << "done\n";
	}
};

/** The main window on screen: closing it asks for File/Quit, which closes it
    at shut-down when the program quits (and leaves it open when not). */
class DesktopHost: public MainWindowScreen::IHost
{
public:
	void open (IView* root) override
	{
		const Rect& size = root->getSize ();
		window = DesktopWindow::create (String (SpeakerApp::kTitle), size.getWidth (), size.getHeight ());
		window->setStateName (String ("MainWindow"));
		window->setMinimumSize (MainWindowLayout::kMinimumWidth, MainWindowLayout::kMinimumHeight);
		// The application's menu bar reads the program's menu file, which the
		// window's menu bar shows.
		if (Application* application = Application::getInstance ())
			menuBar = AutoPtr<IUnknown> (application->createMenuBar (0));
		window->showMenuBar ();
		window->setRootView (root);
		window->setCloseHandler ([] {
			if (Application* application = Application::getInstance ())
			{
				CommandMsg quit;
				quit.category = "File";
				quit.name = "Quit";
				application->interpretCommand (quit);
			}
			return false;
		});
		// The settings were read before the window and its panels existed:
		// they take the states the user left before the window shows.
		GetWindowManager ()->restoreWindowStates (Settings::instance ());
		window->show ();
		if (const char* folder = std::getenv ("ZC_WINDOW_PROBE"); folder && *folder)
		{
			probe = std::make_unique<WindowProbe> (folder, window);
			GetGUI ()->addIdleTask (probe.get ());
		}
	}
	void close () override
	{
		if (!window)
			return;
		if (probe)
		{
			GetGUI ()->removeIdleTask (probe.get ());
			probe.reset ();
		}
		window->setRootView (nullptr);
		window->close ();
		window->release ();
		window = nullptr;
		menuBar = nullptr;
	}

private:
	DesktopWindow* window = nullptr;
	AutoPtr<IUnknown> menuBar;
	std::unique_ptr<WindowProbe> probe;
};

/** The headless option or a scenario keep the program off the screen. */
bool headlessAsked (int argc, char* argv[])
{
	for (int i = 1; i < argc; i++)
		if (argv[i] && (std::string_view (argv[i]) == "--headless" || std::string_view (argv[i]) == "--scenario"))
			return true;
	return false;
}

} // namespace
#endif

int main (int argc, char* argv[])
{
	// The GUI set is chosen here, before anything starts: the desktop set when
	// a display can be opened and no headless run is asked for, else the
	// headless stand-in, which quits on the first termination signal.
#if ZC_DESKTOP
	static DesktopHost host;
	if (DesktopGui::select (headlessAsked (argc, argv)) == DesktopGui::kDesktop)
		MainWindowScreen::install (&host);
#endif
	GetGUI ()->handleTerminationSignals (true);
	// Every picture of the program is drawn through cairo, on screen and in
	// the headless pictures alike, so texts are measured the way they are
	// drawn; otherwise labels sized by the fixed test metrics get cut.
	GetGraphicsText ()->setMetrics (IGraphicsText::kCairoMetrics);
	// The headless user, only with its command-line option; a bad script ends here.
	if (int32_t code = ScenarioRunner::startFromArguments (argc, argv); code > 0)
		return code;
	return programMain (argc, argv);
}

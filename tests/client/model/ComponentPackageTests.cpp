// Component packages: replacing a mirrored component by one of another class
// id, loading packages from a folder of the test's own, and the package root
// component with its stored properties.

#include "ModelTestSupport.h"

#include "client/ComponentPackageRegistry.h"
#include "client/RemoteRootComponent.h"
#include "core/object/IMessage.h"
#include "platform/files/SystemFolders.h"

using namespace ModelTest;

namespace {

// The same class id in two spellings: this one is passed to the registry, the text below goes into
// the template's id. Both must be changed together, or the template is no longer found for the
// class.
constexpr UID kDeviceClass {0x1A2B3C4D, 0x0001, 0x0002, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
const char* const kDeviceClassText = "{1A2B3C4D-0001-0002-0304-05060708090A}";

// Shared by all ProbeComponents, so a test has to set it to 0 right before the step it wants to
// measure.
int32_t terminated = 0;

/** A remote component that counts its terminations. */
class ProbeComponent: public RemoteComponent
{
public:
	explicit ProbeComponent (const String& name)
	: RemoteComponent (name)
	{}
	tresult terminate () override
	{
		terminated++;
		return RemoteComponent::terminate ();
	}
};

// Records each signal as its message id, a blank and its first argument, for example
// "propertyChanged accent". Further arguments are dropped, and a message without arguments keeps
// the blank at its end. The tests remove the recorder from its subject before they let go of it.
class SignalRecorder: public Object
{
public:
	std::vector<std::string> messages;
	void notify (ISubject*, IMessage& message) override
	{
		String argument;
		if (message.getArgCount () > 0)
			message.getArg (0).toString (argument);
		messages.push_back (std::string (message.getID ().str ()) + " " + MutableCString (argument).str ());
	}
};

// The smallest meta information these tests need: just the package id. The id is inserted as it
// is, so it must not contain characters that XML reserves.
std::string metaInfo (const std::string& id)
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MetaInformation>\n\t<Attribute id=\"Package:ID\" value=\"" +
	       id + "\"/>\n</MetaInformation>\n";
}

} // namespace

TEST (ComponentPackages, WithoutAPackageAReplacementIsARemoteComponentOfTheNewClass)
{
	// The registry stays empty, so no template can answer for the class id and the replacement has
	// to be the plain remote component.
	ComponentPackageRegistry registry;
	AutoPtr<RemoteComponent> parent (new RemoteComponent);
	parent->addComponent (new ProbeComponent (String ("eq")));
	AutoPtr<SignalRecorder> recorder (new SignalRecorder);
	parent->addObserver (recorder);
	ASSERT_EQ (parent->initialize (nullptr), kResultOk);
	// Reset after initialize, so that only the termination caused by the replacement is counted.
	terminated = 0;

	auto* old = unknownCast<Component> (parent->lookupPath (String ("eq")));
	// The old component is terminated and leaves the parent during this call, so the test does not
	// touch the old pointer afterwards.
	Component* replaced = registry.replaceComponent (old, kDeviceClass, 0);
	ASSERT_NE (replaced, nullptr);
	EXPECT_EQ (terminated, 1);
	EXPECT_TRUE (replaced->isClass (RemoteComponent::classRecord));
	EXPECT_EQ (replaced->getName (), String ("eq"));
	EXPECT_EQ (replaced->getClassUID (), kDeviceClass);
	EXPECT_EQ (replaced->getFlags () & UniversalComponent::kMutable, UniversalComponent::kMutable);
	// Still one child: the new component takes the old one's place and name instead of being added
	// beside it. The two exchanges in the tree produce a single signal, which names the child that
	// changed.
	EXPECT_EQ (parent->countChildren (), 1);
	EXPECT_EQ (parent->lookupPath (String ("eq")), static_cast<IObjectNode*> (replaced));
	EXPECT_EQ (recorder->messages, (std::vector<std::string> {"propertyChanged hasChild[eq]"}));
	// The recorder is taken off before terminate, so nothing signalled while shutting down reaches
	// it.
	parent->removeObserver (recorder);
	parent->terminate ();
}

// Builds a folder with four entries of which only one may count: two packages with the same id,
// one without meta information, and a plain file.
TEST (ComponentPackages, PackagesLoadOncePerIdAndBuildTheirTemplates)
{
	ScratchFolder folder;
	const std::string model = modelText (std::string (R"(<xi:include href="parts/ranges.xml"/>
		<zq:Templates>
			<zq:Template id=")") + kDeviceClassText +
	                                     R"(" paramlist="P"><zq:Component id="inner" name="Inner"/></zq:Template>
			<zq:Template id="{00000000-0000-0000-0000-000000000000}"/>
		</zq:Templates>
		<zq:Parameters><zq:ParamList id="P"><zq:Param id="gain" type="float" range="r"/></zq:ParamList></zq:Parameters>)");
	folder.write ("packages/first/metainfo.xml", metaInfo ("com.example.amp"));
	folder.write ("packages/first/component.xml", model);
	folder.write ("packages/first/parts/ranges.xml",
	              modelText (R"(<zq:Definitions><zq:Range id="r" min="-6" max="6"/></zq:Definitions>)"));
	// Same id and same content as the first package. Whichever of the two is visited first, the
	// outcome is equal, so the test does not depend on the order in which the folder is listed.
	folder.write ("packages/second/metainfo.xml", metaInfo ("com.example.amp"));
	folder.write ("packages/second/component.xml", model);
	folder.write ("packages/second/parts/ranges.xml",
	              modelText (R"(<zq:Definitions><zq:Range id="r" min="-6" max="6"/></zq:Definitions>)"));
	folder.write ("packages/noid/component.xml", model);
	folder.write ("packages/plain.txt", "not a package");

	ComponentPackageRegistry registry;
	Url packages = ScratchFolder::fileUrl (folder.path + "/packages", Url::kFolder);
	// The result counts the packages that were added, not the entries that were looked at;
	// countModels confirms that the duplicate id left no second model.
	EXPECT_EQ (registry.loadPackages (packages, nullptr, 0), 1);
	EXPECT_EQ (registry.countModels (), 1);
	EXPECT_TRUE (registry.hasModel ("com.example.amp"));

	AutoPtr<RemoteComponent> built (registry.createComponent (kDeviceClass, nullptr, 0));
	ASSERT_NE (built, nullptr);
	// The component is made as a RemoteComponent, but one built from a package must be a package
	// root, which the cast checks.
	auto* root = unknownCast<RemoteRootComponent> (static_cast<IObject*> (built.get ()));
	ASSERT_NE (root, nullptr);
	EXPECT_EQ (root->getClassUID (), kDeviceClass);
	IParameter* gain = root->findParameterByPath (String ("gain"));
	ASSERT_NE (gain, nullptr);
	// The -6 passes through every link of the description: the template names list P, P holds
	// gain, gain names range r, and r comes from the included parts/ranges.xml.
	EXPECT_EQ (gain->getMin ().asInt (), -6);
	EXPECT_NE (root->lookupPath (String ("inner")), nullptr);

	// The null class id always gives a plain remote component, whatever the packages hold.
	AutoPtr<RemoteComponent> parent (new RemoteComponent);
	parent->addComponent (new RemoteComponent (String ("x")));
	Component* replaced =
		registry.replaceComponent (unknownCast<Component> (parent->lookupPath (String ("x"))), UID (), 0);
	ASSERT_NE (replaced, nullptr);
	EXPECT_TRUE (replaced->isClass (RemoteComponent::classRecord));
}

TEST (ComponentPackages, APackageDescriptionCannotIncludeFilesOutsideThePackage)
{
	ScratchFolder folder;
	folder.write ("outside.xml", modelText (R"(<zq:Templates><zq:Template id="leaked"/></zq:Templates>)"));
	folder.write ("packages/evil/metainfo.xml", metaInfo ("com.example.evil"));
	// Seen from packages/evil, "../../outside.xml" leads to the file written above, which exists
	// and would load. The failure therefore comes from leaving the package folder and not from a
	// missing file.
	folder.write ("packages/evil/component.xml", modelText (R"(<xi:include href="../../outside.xml"/>)"));
	ComponentPackageRegistry registry;
	Url packages = ScratchFolder::fileUrl (folder.path + "/packages", Url::kFolder);
	DebugCapture capture;
	// A package whose description fails to load is not counted, and the template from the outer
	// file must not turn up in the registry.
	EXPECT_EQ (registry.loadPackages (packages, nullptr, 0), 0);
	ComponentModel* model = nullptr;
	EXPECT_EQ (registry.findTemplate ("leaked", &model), nullptr);
}

// A property the component does not know is accepted and kept under its name, so that it can be
// read back later.
TEST (ComponentPackages, ARootComponentStoresUnknownPropertiesAndSignalsThem)
{
	AutoPtr<RemoteRootComponent> root (new RemoteRootComponent);
	AutoPtr<SignalRecorder> recorder (new SignalRecorder);
	root->addObserver (recorder);
	EXPECT_TRUE (root->setProperty ("accent", Variant (int64_t (7))));
	Variant value;
	EXPECT_TRUE (root->getProperty (value, "accent"));
	EXPECT_EQ (value.asInt (), 7);
	// One signal, caused by setting the value; the read in between adds none.
	EXPECT_EQ (recorder->messages, (std::vector<std::string> {"propertyChanged accent"}));
	// classUID is answered although nobody stored it, whereas a name neither known nor stored
	// makes getProperty fail.
	EXPECT_TRUE (root->getProperty (value, "classUID"));
	EXPECT_FALSE (root->getProperty (value, "unknown"));
	root->removeObserver (recorder);
}

TEST (ComponentPackages, InstalledPackagesComeFromTheZQFolderOfTheApplicationSupportFolder)
{
	ScratchFolder folder;
	folder.write ("data/ZQ/amp/metainfo.xml", metaInfo ("com.example.installed"));
	folder.write ("data/ZQ/amp/component.xml", modelText (R"(<zq:Templates><zq:Template id="t"/></zq:Templates>)"));
	// From here on the system folders are looked up below the scratch folder. The setting is
	// static and outlasts the test, so it is cleared again as soon as the packages are loaded and
	// before anything is compared.
	PlatformFiles::SystemFolders::setRoot (folder.path);
	std::string support;
	EXPECT_TRUE (PlatformFiles::SystemFolders::getFolder (support, PlatformFiles::SystemFolders::kAppSupport));
	ComponentPackageRegistry registry;
	registry.loadInstalledPackages (0);
	PlatformFiles::SystemFolders::setRoot ("");
	// The support folder is "data" below the root; the registry itself adds the "ZQ" part, which
	// is why the package was written to data/ZQ/amp.
	EXPECT_EQ (support, folder.path + "/data");
	EXPECT_TRUE (registry.hasModel ("com.example.installed"));
}

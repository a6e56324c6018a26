// Building component trees from device descriptions: loops, templates and
// their bases, component data, finding components by path, and the typed
// parameters the universal builder makes.

#include "ModelTestSupport.h"

#include "app/ComponentAlias.h"
#include "app/ExtensionTable.h"
#include "core/factory/ClassFactory.h"
#include "platform/system/PlugInManager.h"
#include "client/RemoteComponent.h"
#include "core/values/TranslationTable.h"
#include "client/UniversalComponentBuilder.h"
#include "params/FloatParam.h"
#include "params/IListParam.h"
#include "params/IntParam.h"
#include "params/ListParam.h"
#include "storage/Attributes.h"
#include "text/translation/TranslationExports.h"

using namespace ModelTest;

namespace {

/** Makes plain components and writes down every call. */
class RecordingDelegate: public ComponentBuilderDelegate
{
public:
	// One entry for each recorded call, in order. The tests compare these strings exactly, so the
	// wording, the quotes around the name and the single spaces are part of what they expect.
	std::vector<std::string> calls;

	// Only makes and records the component. It isn't put into the parent here; that happens in
	// addComponent.
	IObject* createComponent (IObject* parent, TemplateElement& element, const ComponentNames& names,
	                          ComponentModel& model) override
	{
		calls.push_back ("create " + std::string (MutableCString (names.id).str ()) + " '" +
		                 MutableCString (names.name).str () + "'");
		return static_cast<IObject*> (new Component (names.id, names.name));
	}
	// Writes the component's name, which createComponent filled with the id, so the entry for the
	// id "json" reads "data json".
	void loadDefinition (IObject* component, const Attributes& attributes) override
	{
		calls.push_back ("data " +
		                 std::string (MutableCString (unknownCast<Component> (component)->getName ()).str ()));
	}
	// A null parent, or one that isn't a Component, is passed over before a reference is taken.
	// Otherwise the child gets one more reference before it goes to the parent.
	void addComponent (IObject* parent, IObject* child) override
	{
		if (auto* parentComponent = unknownCast<Component> (parent))
		{
			unknownCast<Component> (child)->retain ();
			parentComponent->addComponent (unknownCast<Component> (child));
		}
	}
	// Records the id but makes no parameter. Parameter loops in these tests therefore have to find
	// their parameters in the model, not in the built components.
	void createParameter (IObject* component, ParamElement& element, ComponentModel& model) override
	{
		calls.push_back ("param " + std::string (element.getId ()));
	}
	void componentScope (ComponentModelElement& element, bool entering) override
	{
		calls.push_back (std::string (entering ? "enter " : "leave ") + element.getId ());
	}
	void loopScope (ForeachElement& element, bool entering) override
	{
		calls.push_back (std::string (entering ? "loop+ " : "loop- ") + element.getId ());
	}
};

// Keeps the order of the calls. A call shorter than the prefix doesn't match, as compare then sees
// different lengths.
std::vector<std::string> only (const std::vector<std::string>& calls, const std::string& prefix)
{
	std::vector<std::string> result;
	for (const std::string& call : calls)
		if (call.compare (0, prefix.size (), prefix) == 0)
			result.push_back (call);
	return result;
}

/** The calls of applying the template "T" of the model. */
std::vector<std::string> build (const std::string& templates, const std::string& more = "")
{
	// The extra text stands beside the Templates element, not inside it, so callers can add
	// Parameters or Definitions sections of their own.
	auto model = loadModel ("<zq:Templates>" + templates + "</zq:Templates>" + more);
	ComponentBuilder builder (model);
	RecordingDelegate delegate;
	AutoPtr<Component> root (new Component);
	builder.applyTemplates (root->asComponent () ? static_cast<IObject*> (root.get ()) : nullptr, "T", delegate);
	return delegate.calls;
}

// Cuts the id out of each create entry: "create Ch.2 'Channel 2'" gives "Ch.2", from position 7 up
// to the next space. An id containing a space would be cut short.
std::vector<std::string> created (const std::vector<std::string>& calls)
{
	std::vector<std::string> result;
	for (const std::string& call : calls)
		if (call.compare (0, 7, "create ") == 0)
			result.push_back (call.substr (7, call.find (' ', 7) - 7));
	return result;
}

} // namespace

TEST (ComponentBuilder, LoopsSubstituteTheirVariablesIntoIdsAndNames)
{
	auto calls = build (R"(<zq:Template id="T">
		<zq:foreach id="i" min="1" max="3"><zq:Component id="Ch/i" name="Channel i"/></zq:foreach>
		<zq:foreach id="i" min="5" max="5"><zq:foreach id="j" min="2" max="2"><zq:Component id="ji"/></zq:foreach></zq:foreach>
	</zq:Template>)");
	// Both ends of a loop count, so 1 to 3 makes three components, and the slash in "Ch/i" turns
	// into a dot. In "ji" the variables touch without a separator: j is 2 and i is 5, which gives
	// "25".
	EXPECT_EQ (created (calls), (std::vector<std::string> {"Ch.1", "Ch.2", "Ch.3", "25"}));
	EXPECT_NE (std::find (calls.begin (), calls.end (), "create Ch.2 'Channel 2'"), calls.end ());
	// A component without template and children is made, but gets no scope calls.
	EXPECT_TRUE (only (calls, "enter").empty ());
}

TEST (ComponentBuilder, AnEmptyLoopStillCallsItsScopeBothWays)
{
	// With min 3 above max 1 the body never runs, yet the delegate hears one entering and one
	// leaving call, so scope calls stay paired.
	auto calls = build (
		R"(<zq:Template id="T"><zq:foreach id="e" min="3" max="1"><zq:Component id="x"/></zq:foreach></zq:Template>)");
	EXPECT_EQ (calls, (std::vector<std::string> {"loop+ e", "loop- e"}));
}

TEST (ComponentBuilder, ParameterLoopsRunOverTheParametersWhoseFlagsMatch)
{
	// Of the three parameters a and c carry "storable", c among other words, and b has no flags at
	// all.
	const std::string source = R"(<zq:Component id="Src"><zq:ParamList>
		<zq:Param id="a" flags="storable"/><zq:Param id="b"/><zq:Param id="c" flags="storable linkable"/>
	</zq:ParamList></zq:Component>)";
	auto storable = build (R"(<zq:Template id="T">)" + source + R"(
		<zq:foreachparam id="P" component="Src" flags="storable"><zq:Component id="copy_P"/></zq:foreachparam></zq:Template>)");
	// The loop follows the order of the parameter list, and the variable is replaced inside
	// "copy_P" as well. Src comes first because the component itself is also built.
	EXPECT_EQ (created (storable), (std::vector<std::string> {"Src", "copy_a", "copy_c"}));
	// Without a flags attribute the loop filters nothing, so b is included.
	auto all = build (R"(<zq:Template id="T">)" + source + R"(
		<zq:foreachparam id="P" component="Src"><zq:Component id="copy_P"/></zq:foreachparam></zq:Template>)");
	EXPECT_EQ (created (all), (std::vector<std::string> {"Src", "copy_a", "copy_b", "copy_c"}));
}

TEST (ComponentBuilder, ComponentPathsLeadIntoComponentsAndTheTemplatesTheyName)
{
	const std::string limiter = R"(<zq:ParamList><zq:Param id="gain"/></zq:ParamList>)";
	// The path names Out and Limiter but leaves out Box, which lies between them. The search must
	// therefore go deeper than the direct children of Out.
	auto inside = build (R"(<zq:Template id="T">
		<zq:Component id="Out"><zq:Component id="Box"><zq:Component id="Limiter">)" +
	                     limiter + R"(</zq:Component></zq:Component></zq:Component>
		<zq:foreachparam id="P" component="Out/Limiter"><zq:Component id="found_P"/></zq:foreachparam></zq:Template>)");
	EXPECT_EQ (created (inside).back (), "found_gain");
	// Here Out has no children of its own and Limiter exists only in the template it names. OutT
	// also stands after T, so the lookup can't depend on the order of the templates.
	auto throughTemplate = build (R"(<zq:Template id="T">
		<zq:Component id="Out" template="OutT"/>
		<zq:foreachparam id="P" component="Out/Limiter"><zq:Component id="found_P"/></zq:foreachparam></zq:Template>
		<zq:Template id="OutT"><zq:Component id="Limiter">)" +
	                              limiter + R"(</zq:Component></zq:Template>)");
	EXPECT_EQ (created (throughTemplate).back (), "found_gain");
	// A path that leads nowhere gives a loop without passes.
	auto missing = build (
		R"(<zq:Template id="T"><zq:foreachparam id="P" component="Out/None"><zq:Component id="x"/></zq:foreachparam></zq:Template>)");
	EXPECT_TRUE (created (missing).empty ());
}

TEST (ComponentBuilder, BaseTemplatesAreWalkedFirst)
{
	auto calls = build (R"(<zq:Template id="A" paramlist="LA"><zq:Component id="fromA"/></zq:Template>
		<zq:Template id="T" inherit="A" paramlist="LT"><zq:Component id="fromB" template="A"/></zq:Template>)",
	                    R"(<zq:Parameters><zq:ParamList id="LA"><zq:Param id="pa"/></zq:ParamList>
		<zq:ParamList id="LT"><zq:Param id="pt"/></zq:ParamList></zq:Parameters>)");
	// T inherits A, so A's parameter and component come before T's own. Then fromB applies A a
	// second time as its template, and what that makes lies between the enter and leave calls of
	// fromB.
	EXPECT_EQ (calls, (std::vector<std::string> {"param pa", "create fromA ''", "param pt", "create fromB ''",
	                                             "param pa", "enter fromB", "create fromA ''", "leave fromB"}));
}

TEST (ComponentBuilder, ComponentDataIsReadOnlyAsJsonWithContent)
{
	DebugCapture capture;
	auto calls = build (R"(<zq:Template id="T">
		<zq:Component id="plain" classdata="text"/>
		<zq:Component id="empty" classdata="empty"/>
		<zq:Component id="json" classdata="json"/>
		<zq:Component id="inline"><zq:Data>{"a":1}</zq:Data></zq:Component>
	</zq:Template>)",
	                    R"(<zq:Definitions><zq:Data id="text" type="text/plain">{"a":1}</zq:Data>
		<zq:Data id="empty" type="application/json">{}</zq:Data>
		<zq:Data id="json" type="application/json">{"a":1}</zq:Data></zq:Definitions>)");
	// "plain" holds valid JSON but is typed as text, and "empty" is JSON without members, so
	// neither is loaded. The inline data has no type and still counts as JSON.
	EXPECT_EQ (only (calls, "data"), (std::vector<std::string> {"data json", "data inline"}));
	// Data that is passed over is passed over silently; this has to be checked before the broken
	// build below writes into the same capture.
	EXPECT_EQ (capture.text (), "");

	// This data breaks off after the comma. It has no type, so it is parsed as JSON, and the
	// failure is reported with the data's id.
	auto broken = build (R"(<zq:Template id="T"><zq:Component id="bad" classdata="bad"/></zq:Template>)",
	                     R"(<zq:Definitions><zq:Data id="bad">{"a":1,</zq:Data></zq:Definitions>)");
	EXPECT_NE (capture.text ().find ("Failed to parse JSON data \"bad\" from ZQ XML!"), std::string::npos);
}

TEST (ComponentBuilder, TemplatesThatComeBackInsideThemselvesEnd)
{
	DebugCapture capture;
	// The component in T names T again. It is made once, and its template isn't applied a second
	// time inside itself, which would otherwise go on without end.
	auto calls = build (R"(<zq:Template id="T"><zq:Component id="again" template="T"/></zq:Template>)");
	EXPECT_EQ (created (calls), (std::vector<std::string> {"again"}));
	EXPECT_NE (capture.text ().find ("### Warning: "), std::string::npos);

	// The circle runs over two templates: T makes x, x applies U, U makes y, and y names T, which
	// is still being applied. The path "y/z" leads the parameter search round the same circle, so
	// that search has to end as well, without a match.
	auto circle = build (R"(<zq:Template id="T"><zq:Component id="x" template="U"/></zq:Template>
		<zq:Template id="U"><zq:Component id="y" template="T"/>
		<zq:foreachparam id="P" component="y/z"><zq:Component id="never"/></zq:foreachparam></zq:Template>)");
	EXPECT_EQ (created (circle), (std::vector<std::string> {"x", "y"}));
}

// Universal builder ---------------------------------------------------------------

namespace {

// Holds a model, its builder and the root component together. The model is declared first because
// members are initialized in that order and the builder is made from it.
struct UniversalFixture
{
	AutoPtr<ComponentModel> model;
	AutoPtr<UniversalComponentBuilder> builder;
	AutoPtr<RemoteComponent> root;

	explicit UniversalFixture (const std::string& body, const std::string& rootAttributes = "")
	: model (loadModel (body, rootAttributes)),
	  builder (new UniversalComponentBuilder (model)),
	  root (new RemoteComponent)
	{}

	// Builds the template into the root. The class record passed along is the default for
	// components whose own class can't be used, so those become RemoteComponents.
	bool build (const char* templateName = "T")
	{
		return builder->buildFromTemplate (static_cast<IObject*> (root.get ()), templateName,
		                                   RemoteComponent::classRecord);
	}

	IParameter* param (const char* path) { return root->findParameterByPath (String (path)); }
};

// Makes a Component that is not a RemoteComponent, so a test can tell whether the builder accepts
// it.
IUnknown* makePlainComponent (const CString&, IUnknown*, int32_t)
{
	return static_cast<IObject*> (new Component);
}

IUnknown* makeRemoteComponent (const CString&, IUnknown*, int32_t)
{
	return static_cast<IObject*> (new RemoteComponent);
}

} // namespace

TEST (UniversalComponentBuilder, ParametersTakeTheirClassRangeAndDefault)
{
	UniversalFixture fixture (
		R"(<zq:Definitions><zq:StringList id="Modes"><zq:String text="One"/><zq:String text="Two"/><zq:String text="Three"/></zq:StringList></zq:Definitions>
		<zq:Parameters><zq:ParamList id="L">
			<zq:Param id="count" type="int" min="-0.5" max="10.9" def="4"/>
			<zq:Param id="mode" type="list" units="Modes" def="2"/>
			<zq:Param id="gain" type="float" min="-10" max="10" def="2" steps="4" units="gain.1" curve="log"/>
			<zq:Param id="level" type="float" min="0" max="1" units="no-such-unit"/>
			<zq:Param id="label" type="string"/>
			<zq:Param id="on" def="1"/>
		</zq:ParamList></zq:Parameters>
		<zq:Templates><zq:Template id="T" paramlist="L"/></zq:Templates>)");
	ASSERT_TRUE (fixture.build ());

	IParameter* count = fixture.param ("count");
	ASSERT_NE (count, nullptr);
	EXPECT_NE (unknownCast<IntParam> (count), nullptr);
	// Integer limits are rounded down: -0.5 becomes -1, where cutting off the fraction would give
	// 0, and 10.9 becomes 10, where rounding to nearest would give 11.
	EXPECT_EQ (count->getMin ().asInt (), -1);
	EXPECT_EQ (count->getMax ().asInt (), 10);
	EXPECT_EQ (count->getValue ().asInt (), 4);

	IParameter* mode = fixture.param ("mode");
	ASSERT_NE (unknownCast<ListParam> (mode), nullptr);
	// The value of a list is an index from 0, so three strings give a maximum of 2 and the default
	// 2 shows "Three".
	EXPECT_EQ (mode->getMax ().asInt (), 2);
	EXPECT_EQ (mode->getDefault ().asInt (), 2);
	EXPECT_EQ (mode->getValue ().asInt (), 2);
	// For a list, units names the string list instead of a number format, so no formatter is set.
	EXPECT_EQ (mode->getFormatter (), nullptr);
	String text;
	mode->getString (text);
	EXPECT_EQ (text, String ("Three"));

	IParameter* gain = fixture.param ("gain");
	ASSERT_NE (unknownCast<FloatParam> (gain), nullptr);
	EXPECT_EQ (gain->getStepCount (), 4);
	EXPECT_NE (gain->getFormatter (), nullptr);
	EXPECT_NE (gain->getCurve (), nullptr);
	EXPECT_DOUBLE_EQ (gain->getValue ().asFloat (), 2);
	// An unknown unit costs the parameter only its formatter; the parameter itself is still made.
	EXPECT_EQ (fixture.param ("level")->getFormatter (), nullptr);
	EXPECT_EQ (fixture.param ("label")->getType (), IParameter::kString);
	EXPECT_EQ (fixture.param ("on")->getValue ().asInt (), 1);
	// Tags follow the place in the list and start at 0, so the second parameter has tag 1.
	EXPECT_EQ (fixture.root->getParameterByTag (1), mode);
}

TEST (UniversalComponentBuilder, FlagWordsMapToParameterFlags)
{
	UniversalFixture fixture (R"(<zq:Parameters><zq:ParamList id="L">
			<zq:Param id="hidden" flags="private bipolar"/>
			<zq:Param id="plain"/>
			<zq:Param id="all" flags="storable linkable mutable readonly user1"/>
		</zq:ParamList></zq:Parameters>
		<zq:Templates><zq:Template id="T" paramlist="L"/></zq:Templates>)");
	ASSERT_TRUE (fixture.build ());
	// Collects the flags by asking for each bit from 1 to 1024 in turn. A flag above 1024 would
	// not show up in the result.
	auto flagsOf = [&] (const char* name) {
		uint32_t flags = 0;
		for (uint32_t bit = 1; bit <= 1024; bit <<= 1)
			if (fixture.param (name)->hasFlag (bit))
				flags |= bit;
		return flags;
	};
	// Compared with the plain parameter below, the two words together take away 256 and leave only
	// 8.
	EXPECT_EQ (flagsOf ("hidden"), 8u);
	EXPECT_EQ (flagsOf ("plain"), 256u);
	// The 256 of a plain parameter stays, and the words add four bits to it, 1984 in all.
	EXPECT_EQ (flagsOf ("all"), 64u | 128u | 256u | 512u | 1024u);
}

TEST (UniversalComponentBuilder, CustomParameterClassesKeepTheirOwnRange)
{
	UniversalFixture fixture (R"(<zq:Parameters><zq:ParamList id="L">
			<zq:Param id="zero" classname="IntParam" type="float" min="-50" max="50" def="0" flags="bipolar"/>
			<zq:Param id="three" classname="IntParam" type="float" def="3"/>
			<zq:Param id="unknown" classname="NoSuchParam" type="int" min="0" max="5" def="5"/>
		</zq:ParamList></zq:Parameters>
		<zq:Templates><zq:Template id="T" paramlist="L"/></zq:Templates>)");
	ASSERT_TRUE (fixture.build ());
	IParameter* zero = fixture.param ("zero");
	ASSERT_NE (unknownCast<IntParam> (zero), nullptr);
	// The class name wins over the type and the limits in the description: instead of -50 to 50
	// the parameter keeps the 0 to 100 that IntParam brings along, and the bipolar flag isn't
	// applied either.
	EXPECT_EQ (zero->getMin ().asInt (), 0);
	EXPECT_EQ (zero->getMax ().asInt (), 100);
	EXPECT_FALSE (zero->hasFlag (IParameter::kBipolar));
	// The default is still taken from the description, and it becomes the current value too.
	EXPECT_EQ (fixture.param ("three")->getValue ().asInt (), 3);
	EXPECT_EQ (fixture.param ("three")->getDefault ().asInt (), 3);
	// A class name that can't be found falls back to the type, here int, and then the described
	// range of 0 to 5 does apply.
	EXPECT_EQ (fixture.param ("unknown")->getMax ().asInt (), 5);
	EXPECT_EQ (fixture.param ("unknown")->getValue ().asInt (), 5);
}

TEST (UniversalComponentBuilder, ListItemsAreTranslatedInTheModelsScope)
{
	AutoPtr<ITranslationTable> table (CreateTranslationTable ());
	table->addString ("Defs", "One", String ("Eins"));
	// The table must be in place before the build. Its entry is filed under "Defs", the same scope
	// the model names in its localization attribute.
	TranslationTable::setGlobal (table);
	UniversalFixture fixture (
		R"(<zq:Definitions><zq:StringList id="Modes"><zq:String text="One"/></zq:StringList></zq:Definitions>
		<zq:Templates><zq:Template id="T"><zq:Component id="c"><zq:ParamList><zq:Param id="mode" type="list" units="Modes"/></zq:ParamList></zq:Component></zq:Template></zq:Templates>)",
		R"(localization="Defs")");
	ASSERT_TRUE (fixture.build ());
	// Cleared before the text is read, so the check below shows that the item no longer needs the
	// global table once it is built.
	TranslationTable::clearGlobal ();
	String text;
	IParameter* mode = fixture.param ("c/mode");
	ASSERT_NE (mode, nullptr);
	mode->getString (text);
	EXPECT_EQ (text, String ("Eins"));
}

TEST (UniversalComponentBuilder, ComponentsTakeTheClassTheExtensionTableMakes)
{
	ExtensionTable::instance ().add ("TestPlainComponent", makePlainComponent);
	ExtensionTable::instance ().add ("TestRemoteComponent", makeRemoteComponent);
	// The placeholder marks a class as known but not to be built, unlike a name that isn't in the
	// table at all.
	ExtensionTable::instance ().add ("TestSuppressedComponent", ExtensionTable::placeholder);
	UniversalFixture fixture (R"(<zq:Templates><zq:Template id="T">
		<zq:Component id="remote" name="Remote" group="Blocks" storagetag="12" classname="TestRemoteComponent" flags="mutable"><zq:ParamList><zq:Param id="p"/></zq:ParamList></zq:Component>
		<zq:Component id="plain" classname="TestPlainComponent"/>
		<zq:Component id="unknown" classname="NoSuchComponent"/>
		<zq:Component id="gone" classname="TestSuppressedComponent"><zq:Component id="inner"/></zq:Component>
	</zq:Template></zq:Templates>)");
	ASSERT_TRUE (fixture.build ());
	// Four components are described and three arrive; the suppressed one is left out, and "inner"
	// doesn't move up into its place.
	EXPECT_EQ (fixture.root->countChildren (), 3);
	auto* remote = unknownCast<RemoteComponent> (fixture.root->lookupPath (String ("remote")));
	ASSERT_NE (remote, nullptr);
	EXPECT_EQ (remote->getTitle (), String ("Remote"));
	EXPECT_EQ (remote->getFlags () & UniversalComponent::kMutable, UniversalComponent::kMutable);
	EXPECT_EQ (remote->getGroup (), String ("Blocks"));
	EXPECT_EQ (remote->getStorageTag (), 12);
	EXPECT_NE (fixture.param ("remote/p"), nullptr);
	// The table made a plain Component here, but the tree holds a RemoteComponent: an object of an
	// unsuitable class is replaced by the default class, just like the unknown name below.
	EXPECT_NE (unknownCast<RemoteComponent> (fixture.root->lookupPath (String ("plain"))), nullptr);
	EXPECT_NE (unknownCast<RemoteComponent> (fixture.root->lookupPath (String ("unknown"))), nullptr);
	EXPECT_EQ (fixture.root->lookupPath (String ("gone")), nullptr);
}

TEST (UniversalComponentBuilder, PlugInClassesStandInTheTreeThroughAnAliasOnlyWhenEnabled)
{
	static const UID kPlugInClass {0x5D0C7A11, 0x2B6E, 0x4C3A, 0x9E, 0x41, 0x07, 0xD3, 0x6A, 0x52, 0xC8, 0x1F};
	AutoPtr<ClassFactory> factory (new ClassFactory);
	ClassDescription description;
	description.classUID = kPlugInClass;
	description.name = String ("TestPlugInObject");
	// The factory makes a bare Object, which is no component. That is why the tree needs an alias
	// to stand in for it.
	factory->registerClass (
		description, [] (UIDRef, void*) -> IUnknown* { return static_cast<IObject*> (new Object); }, nullptr);
	ASSERT_TRUE (GetPlugInManager ()->registerFactory (factory));
	const char* body = R"(<zq:Templates><zq:Template id="T">
		<zq:Component id="plugged" classname="TestPlugInObject"/>
		<zq:Component id="unknown" classname="NoSuchPlugIn"/>
	</zq:Template></zq:Templates>)";
	for (bool enabled : {true, false})
	{
		SCOPED_TRACE (enabled ? "plug-ins on" : "plug-ins off");
		// A new fixture for each pass, so the second build starts from an empty root. It also ends
		// with the pass, before the factory is unregistered below.
		UniversalFixture fixture (body);
		// Has to come before the build, which is when the classes are chosen.
		fixture.builder->setPlugInsEnabled (enabled);
		ASSERT_TRUE (fixture.build ());
		IObjectNode* plugged = fixture.root->lookupPath (String ("plugged"));
		ASSERT_NE (plugged, nullptr);
		auto* alias = unknownCast<ComponentAlias> (static_cast<IUnknown*> (plugged));
		// With plug-ins on, the node is an alias that holds the plug-in object; with them off, the
		// same class name gives an ordinary RemoteComponent.
		EXPECT_EQ (alias != nullptr && alias->hasPlugIn (), enabled);
		EXPECT_EQ (unknownCast<RemoteComponent> (static_cast<IUnknown*> (plugged)) != nullptr, !enabled);
		// A class no factory describes falls back to the default class either way.
		EXPECT_NE (unknownCast<RemoteComponent> (fixture.root->lookupPath (String ("unknown"))), nullptr);
	}
	// The plug-in manager is shared by the whole program, so the test class must not stay
	// registered for later tests.
	GetPlugInManager ()->unregisterFactory (factory);
}

TEST (UniversalComponentBuilder, AMissingTemplateLeavesTheComponentUnchanged)
{
	UniversalFixture fixture (
		R"(<zq:Templates><zq:Template id="T"><zq:Component id="c"/></zq:Template></zq:Templates>)");
	DebugCapture capture;
	// The template is looked up by name and reported when it isn't there; the result is false and
	// the root gets no children, although the model does hold a template T.
	EXPECT_FALSE (fixture.build ("Missing"));
	EXPECT_EQ (fixture.root->countChildren (), 0);
	EXPECT_NE (capture.text ().find ("ZQ Component template not found: Missing"), std::string::npos);
}

TEST (UniversalComponentBuilder, ParameterDisplayNamesGoIntoTheDefinition)
{
	UniversalFixture fixture (R"(<zq:Templates><zq:Template id="T"><zq:Component id="c" name="Input">
		<zq:Component id="d" name="EQ"><zq:ParamList><zq:Param id="g" name="Gain"/><zq:Param id="h"/></zq:ParamList></zq:Component>
	</zq:Component></zq:Template></zq:Templates>)");
	ASSERT_TRUE (fixture.build ());
	auto* d = unknownCast<UniversalComponent> (fixture.root->lookupPath (String ("c/d")));
	ASSERT_NE (d, nullptr);
	String text;
	// The display name is looked up by the parameter's id in the component that holds it, so "g"
	// gives "Gain".
	d->getDefinitionText (text, "g");
	EXPECT_EQ (text, String ("Gain"));
	// The parameter h has no name. The string still holds "Gain" from the call before, so this
	// also checks that the old text is cleared.
	d->getDefinitionText (text, "h");
	EXPECT_TRUE (text.isEmpty ());
	// Joins the titles from the outside in, using the display names and not the ids c and d. The
	// root adds nothing in front.
	d->titlePath (text, String (" > "));
	EXPECT_EQ (text, String ("Input > EQ"));
}

// The elements of a device description: how attributes are read and written,
// the lookups the builders rely on, and loading files with their includes.

#include "ModelTestSupport.h"

#include "client/ComponentModelParser.h"
#include "client/ElementAttributeMap.h"

#include <cstring>

using namespace ModelTest;

namespace {

/** An element of the tag that read the attributes (name, value pairs). */
std::unique_ptr<ComponentModelElement> readElement (const char* tag,
                                                    std::initializer_list<std::pair<const char*, std::string>> pairs)
{
	ElementAttributeMap map;
	for (auto& [name, value] : pairs)
		map.setAttribute (name, value.c_str ());
	// The element is made from its tag alone, without parser, parent list or model, so these tests
	// see just what readAttributes works out from the map. Answers that need a surrounding list,
	// such as counted tags, are tested on loaded models further down.
	std::unique_ptr<ComponentModelElement> element (ComponentModelElement::createElement (tag));
	element->readAttributes (map);
	return element;
}

std::string written (ComponentModelElement& element, const char* name)
{
	ElementAttributeMap map;
	element.writeAttributes (map);
	return map.getAttribute (name);
}

// The keys come back in the order of the map's entries, so comparing the whole list checks which
// attributes are written as well as their sequence.
std::vector<std::string> writtenKeys (ComponentModelElement& element)
{
	ElementAttributeMap map;
	element.writeAttributes (map);
	std::vector<std::string> keys;
	for (int32_t i = 0; i < map.countEntries (); i++)
		keys.push_back (map.getKeyAt (i).str ());
	return keys;
}

// The cast is unchecked, so the element must have been read with the tag "zq:Range". The reference
// stays valid only as long as the caller's unique_ptr holds the element.
RangeElement& range (std::unique_ptr<ComponentModelElement>& element)
{
	return static_cast<RangeElement&> (*element);
}

// As with range(), nothing checks the kind here: pass only elements read with "zq:Param".
ParamElement& param (std::unique_ptr<ComponentModelElement>& element)
{
	return static_cast<ParamElement&> (*element);
}

// Turns a list of element pointers into their ids in list order, so that a failed comparison of
// chains prints readable names instead of addresses.
std::vector<std::string> ids (const ComponentModel::ElementList& list)
{
	std::vector<std::string> result;
	for (ComponentModelElement* element : list)
		result.push_back (element->getId ());
	return result;
}

} // namespace

// Each row sets a single attribute and checks both ends of the range, so the end that was not set
// also shows its default: 0 for min and 1.0 for max. The given bit tells a number that was read
// from a default.
TEST (ModelElements, RangeValuesFollowTheNumberRule)
{
	struct Case
	{
		const char* attribute;
		const char* text;
		double min, max;
		uint32_t given;
	};
	// A leading # means hexadecimal: "#1F" is 1 * 16 + 15 = 31, and a lone "#" counts as a given
	// 0. Sixteen F digits fill all 64 bits and come out as the signed value -1. Leading blanks and
	// trailing text such as "dB" are passed over, but "abc" and the empty text hold no number, so
	// the value is 0 or the default and the bit stays clear.
	const Case cases[] = {
		{"min", "#1F", 31, 1.0, RangeElement::kMinGiven},
		{"min", "#", 0, 1.0, RangeElement::kMinGiven},
		{"min", "#FFFFFFFFFFFFFFFF", -1, 1.0, RangeElement::kMinGiven},
		{"min", "abc", 0, 1.0, 0},
		{"min", "2.5dB", 2.5, 1.0, RangeElement::kMinGiven},
		{"min", "  -3e1", -30, 1.0, RangeElement::kMinGiven},
		{"max", "", 0, 1.0, 0},
		{"max", "7", 0, 7, RangeElement::kMaxGiven},
	};
	for (const Case& c : cases)
	{
		// Adds the attribute and its text to the failure messages, since all rows share the same
		// three expectations.
		SCOPED_TRACE (std::string (c.attribute) + "=" + c.text);
		auto element = readElement ("zq:Range", {{c.attribute, c.text}});
		EXPECT_EQ (range (element).min, c.min);
		EXPECT_EQ (range (element).max, c.max);
		// The mask keeps only the bits for min and max, because given also carries others such as
		// kDefGiven.
		EXPECT_EQ (range (element).given & (RangeElement::kMinGiven | RangeElement::kMaxGiven), c.given);
	}
}

// The default is filled in from min when it is absent, yet kDefGiven stays clear. That difference
// matters when a parameter overrides a named range: a default that was merely derived must not
// replace the one of the range.
TEST (ModelElements, AMissingDefaultTakesTheMinimumAndStaysNotGiven)
{
	auto element = readElement ("zq:Range", {{"min", "-10"}});
	EXPECT_EQ (range (element).def, -10);
	EXPECT_EQ (range (element).given & RangeElement::kDefGiven, 0u);
	EXPECT_EQ (range (element).steps, 0);
}

// For the type "int" the limits and the default go to the next lower whole number: 9.9 becomes 9
// and 2.7 becomes 2.
TEST (ModelElements, IntegerParametersRoundTheirRangeDown)
{
	auto element = readElement ("zq:Param", {{"type", "int"}, {"min", "0.5"}, {"max", "9.9"}, {"def", "2.7"}});
	EXPECT_EQ (param (element).min, 0);
	EXPECT_EQ (param (element).max, 9);
	EXPECT_EQ (param (element).def, 2);
	// Only a negative value tells rounding down from cutting off the fraction: -0.5 has to become
	// -1, where cutting would give 0.
	auto negative = readElement ("zq:Param", {{"type", "int"}, {"min", "-0.5"}, {"max", "10.9"}});
	EXPECT_EQ (param (negative).min, -1);
	EXPECT_EQ (param (negative).max, 10);
}

// A type must match a known word in full and in case, so "Float" and "range" end as type 0, the
// same as an empty text. Flags are searched for inside the text instead, whatever separates the
// words.
TEST (ModelElements, TypeWordsCompareExactlyAndFlagWordsAnywhere)
{
	const std::pair<const char*, uint32_t> types[] = {{"int", 1}, {"color", 6}, {"range", 0}, {"Float", 0}, {"", 0}};
	for (auto [text, type] : types)
	{
		auto element = readElement ("zq:Param", {{"type", text}});
		EXPECT_EQ (param (element).type, type) << text;
	}
	// The values are sums of bits: "storable linkable" is 2 + 8 = 10, and "readonly,linkable" is
	// 32 + 8 = 40. The comma needs no blank after it, and a word is also found as part of a longer
	// one.
	const std::pair<const char*, uint32_t> flags[] = {
		{"readonly,linkable", 40}, {"immutable", 16}, {"", 0}, {"private-params", 4}, {"storable linkable", 10}};
	for (auto [text, value] : flags)
	{
		auto element = readElement ("zq:Param", {{"flags", text}});
		EXPECT_EQ (param (element).flags, value) << text;
	}
	auto templateElement = readElement ("zq:Template", {{"flags", "mutable, private-params"}});
	EXPECT_EQ (static_cast<TemplateElement&> (*templateElement).flags, 6u);
}

// Whether a tag was given is kept as one more bit in flags beside the flag words, so code that
// compares flags as a whole has to reckon with kTagGiven.
TEST (ModelElements, ATagIsKeptAndMarkedGiven)
{
	auto tagged = readElement ("zq:Param", {{"tag", "12"}, {"flags", "storable"}});
	EXPECT_EQ (param (tagged).tag, 12);
	EXPECT_EQ (param (tagged).flags, 2u | ComponentModelElement::kTagGiven);
	EXPECT_EQ (tagged->paramListIndex (), 12);
	// "x12" does not start with a number, so it counts as no tag at all. Without a parent list
	// there is nothing to count from either, and paramListIndex answers -1.
	auto untagged = readElement ("zq:Param", {{"tag", "x12"}});
	EXPECT_EQ (param (untagged).flags & ComponentModelElement::kTagGiven, 0u);
	EXPECT_EQ (untagged->paramListIndex (), -1);
}

// The longest texts kept are 63 bytes for an id, 127 for a text and 255 for an href. Longer input
// is shortened without an error, so two long ids that differ only after byte 63 become equal.
TEST (ModelElements, TextsAreCutToTheirFieldsOnACharacterBoundary)
{
	auto longId = readElement ("zq:Range", {{"id", std::string (70, 'a')}});
	EXPECT_EQ (std::string (longId->getId ()), std::string (63, 'a'));
	auto longText = readElement ("zq:String", {{"text", std::string (200, 'b')}});
	EXPECT_EQ (std::strlen (static_cast<StringElement&> (*longText).text.str ()), 127u);
	auto longHref = readElement ("xi:include", {{"href", std::string (300, 'c')}});
	EXPECT_EQ (std::strlen (static_cast<IncludeElement&> (*longHref).href.str ()), 255u);

	// 62 bytes, then a two-byte character that would straddle the cut: it goes whole.
	auto straddling = readElement ("zq:Range", {{"id", std::string (62, 'a') + "\xC3\xA9z"}});
	EXPECT_EQ (std::string (straddling->getId ()), std::string (62, 'a'));
	// Here 61 + 2 bytes fill the 63 exactly, so the two-byte character stays whole and only the z
	// is dropped.
	auto fitting = readElement ("zq:Range", {{"id", std::string (61, 'a') + "\xC3\xA9z"}});
	EXPECT_EQ (std::string (fitting->getId ()), std::string (61, 'a') + "\xC3\xA9");
}

// Covers what an element writes when little or nothing was read: defaults are written too, numbers
// with six decimals and steps as a whole number. In the lists checked here id comes last.
TEST (ModelElements, AttributesAreWrittenBackInTheirOrder)
{
	auto freshRange = readElement ("zq:Range", {});
	EXPECT_EQ (written (*freshRange, "min"), "0.000000");
	EXPECT_EQ (written (*freshRange, "max"), "1.000000");
	EXPECT_EQ (written (*freshRange, "steps"), "0");

	// Flag words are written in a fixed order and not in the order they were read, so "mutable
	// public" comes back as "public mutable".
	auto freshTemplate = readElement ("zq:Template", {{"flags", "mutable public"}});
	EXPECT_EQ (written (*freshTemplate, "flags"), "public mutable");
	// Attributes that were never set, such as inherit, are still listed. The storage tag is the
	// exception: it is missing here and appears only once it was given, as the next element shows.
	EXPECT_EQ (writtenKeys (*freshTemplate), (std::vector<std::string> {"inherit", "paramlist", "classname",
	                                                                    "classfallback", "classdata", "flags", "id"}));
	auto stored = readElement ("zq:Template", {{"storagetag", "5"}});
	EXPECT_EQ (written (*stored, "storagetag"), "5");

	auto freshParam = readElement ("zq:Param", {{"type", "list"}, {"short", "s"}, {"tag", "3"}});
	// short and tag were both read, yet neither is among the written keys.
	EXPECT_EQ (writtenKeys (*freshParam),
	           (std::vector<std::string> {"name", "type", "flags", "range", "classname", "min", "max", "mid", "def",
	                                      "steps", "units", "curve", "id"}));
	EXPECT_EQ (written (*freshParam, "type"), "list");
	// A huge number is cut to 31 characters.
	auto huge = readElement ("zq:Range", {{"min", "1e300"}});
	// With six decimals 1e300 would have 301 digits before its point, so the 31 characters that
	// remain are all leading digits.
	EXPECT_EQ (written (*huge, "min").size (), 31u);
}

// An unknown tag does not lose its subtree: the element keeps its id and its children but not its
// tag name. It therefore cannot be found by name, not even by the one it had in the file.
TEST (ModelElements, OtherTagsBecomeAnonymousContainers)
{
	auto model = loadModel (R"(<zq:Extra id="a"><zq:Param id="p"/></zq:Extra>)");
	ComponentModelElement* extra = model->childAt (0);
	ASSERT_NE (extra, nullptr);
	EXPECT_STREQ (extra->getTag (), "");
	EXPECT_STREQ (extra->getId (), "a");
	EXPECT_FALSE (extra->isNamed ("zq:Extra"));
	ASSERT_EQ (extra->childCount (), 1);
	EXPECT_TRUE (extra->childAt (0)->isNamed ("zq:Param"));
	// The link to the model reaches through the anonymous container, so elements below it can
	// still use the model's lookups.
	EXPECT_EQ (extra->childAt (0)->getModel (), model.get ());
}

// Lookups ---------------------------------------------------------------------

TEST (ModelLookups, DefinitionsAnswerTheFirstElementOfAnIdOnlyWhenItIsOfTheKind)
{
	// Ids are shared by all kinds of definitions. The data element comes first under "x", so the
	// search for a range stops at it and answers null, although a range of that id follows.
	auto model =
		loadModel (R"(<zq:Definitions><zq:Data id="x"/><zq:Range id="x"/><zq:StringList id="s"/></zq:Definitions>)");
	EXPECT_EQ (model->findRange ("x"), nullptr);
	ASSERT_NE (model->findData ("x"), nullptr);
	EXPECT_TRUE (model->findData ("x")->isNamed ("zq:Data"));
	EXPECT_NE (model->findStringList ("s"), nullptr);
	// An empty id is no match, which lets callers pass an attribute that was not set.
	EXPECT_EQ (model->findRange (""), nullptr);
}

// A list is put together from its inherit chain, then its mixin chain, then itself. The
// description contains two circles, one through a mixin (M1 inherits L0) and one through inherit
// alone (A and B), and collecting has to end in both.
TEST (ModelLookups, ParameterListChainsPutBasesAndMixinsFirstAndEndAtACircle)
{
	auto model = loadModel (R"(<zq:Parameters>
		<zq:ParamList id="L0" inherit="L1" mixin="M0"><zq:Param id="l0"/></zq:ParamList>
		<zq:ParamList id="L1" inherit="L2" mixin="M1"><zq:Param id="l1"/></zq:ParamList>
		<zq:ParamList id="L2"><zq:Param id="l2"/></zq:ParamList>
		<zq:ParamList id="M0"><zq:Param id="m0"/></zq:ParamList>
		<zq:ParamList id="M1" inherit="L0"><zq:Param id="m1"/></zq:ParamList>
		<zq:ParamList id="A" inherit="B"><zq:Param id="a"/></zq:ParamList>
		<zq:ParamList id="B" inherit="A"><zq:Param id="b"/></zq:ParamList>
	</zq:Parameters>)");
	ComponentModel::ElementList chain;
	model->collectParamListChain ("L0", chain);
	// L0 first goes to L1, and L1 to L2, which has no base and is entered first. Then comes M1,
	// the mixin of L1; its base L0 is already being visited and is passed over. L1 follows, then
	// M0, the mixin of L0, and L0 itself at the end.
	EXPECT_EQ (ids (chain), (std::vector<std::string> {"L2", "M1", "L1", "M0", "L0"}));
	ComponentModel::ElementList params;
	model->collectParamListParams ("L0", params);
	// The parameters follow the order of the chain, so those inherited come before those of the
	// list that was asked for.
	EXPECT_EQ (ids (params), (std::vector<std::string> {"l2", "m1", "l1", "m0", "l0"}));

	ComponentModel::ElementList circle;
	model->collectParamListChain ("A", circle);
	EXPECT_EQ (ids (circle), (std::vector<std::string> {"B", "A"}));
	// The root is the far end of the inherit path: L0, L1, L2.
	EXPECT_STREQ (model->rootParamListId (model->findParamList ("L0")), "L2");
}

// The deepest base comes first, so whoever applies the chain in order lets a derived template act
// after its bases.
TEST (ModelLookups, TemplateChainsRunFromTheDeepestBaseAndEndAtACircle)
{
	auto model = loadModel (R"(<zq:Templates>
		<zq:Template id="C" inherit="B"/><zq:Template id="B" inherit="A"/><zq:Template id="A"/>
		<zq:Template id="X" inherit="Y"/><zq:Template id="Y" inherit="X"/>
	</zq:Templates>)");
	ComponentModel::ElementList chain;
	model->resolveTemplate ("C", chain);
	EXPECT_EQ (ids (chain), (std::vector<std::string> {"A", "B", "C"}));
	ComponentModel::ElementList circle;
	model->resolveTemplate ("X", circle);
	// X goes to Y, and Y leads back to X, which is already on the way. Each of the two appears
	// once, with the one asked for last.
	EXPECT_EQ (ids (circle), (std::vector<std::string> {"Y", "X"}));
	ComponentModel::ElementList none;
	model->resolveTemplate ("Z", none);
	// An unknown id is no error; the list is just left empty.
	EXPECT_TRUE (none.empty ());
}

// A parameter without a tag takes the list's start tag plus its own position. One with a tag keeps
// it but still uses up its position: a is 100 + 0, b is 7, and c is 100 + 2 = 102, not 101.
TEST (ModelLookups, TagsCountFromTheStartTagOfTheList)
{
	auto model = loadModel (R"(<zq:Parameters><zq:ParamList id="L" starttag="100">
		<zq:Param id="a"/><zq:Param id="b" tag="7"/><zq:Param id="c"/></zq:ParamList></zq:Parameters>
		<zq:Component id="k"><zq:Param id="d"/></zq:Component>)");
	ComponentModelElement* list = model->findParamList ("L");
	EXPECT_EQ (list->childAt (0)->paramListIndex (), 100);
	EXPECT_EQ (list->childAt (1)->paramListIndex (), 7);
	EXPECT_EQ (list->childAt (2)->paramListIndex (), 102);
	// The parameter sits directly in a component and has no list to count from, hence -1.
	EXPECT_EQ (model->findChild ("zq:Component")->childAt (0)->paramListIndex (), -1);
}

// resolveRange starts from the named range and replaces just the fields the parameter gives
// itself: a changes the units, b the curve and c the minimum.
TEST (ModelLookups, AParameterTakesItsNamedRangeAndOverridesWhatItGives)
{
	auto model = loadModel (
		R"(<zq:Definitions><zq:Range id="r" min="20" max="20000" mid="1000" def="100" units="Hz" curve="log"/></zq:Definitions>
		<zq:Parameters><zq:ParamList id="L">
			<zq:Param id="a" range="r" units="dB"/>
			<zq:Param id="b" range="r" curve="linear"/>
			<zq:Param id="c" range="r" min="5"/>
			<zq:Param id="d" range="none" min="5"/>
		</zq:ParamList></zq:Parameters>)");
	ComponentModelElement* list = model->findParamList ("L");
	RangeRecord a, b, c, d;
	static_cast<ParamElement*> (list->childAt (0))->resolveRange (a);
	static_cast<ParamElement*> (list->childAt (1))->resolveRange (b);
	static_cast<ParamElement*> (list->childAt (2))->resolveRange (c);
	static_cast<ParamElement*> (list->childAt (3))->resolveRange (d);
	EXPECT_STREQ (a.units.str (), "dB");
	EXPECT_STREQ (a.curve.str (), "log");
	EXPECT_STREQ (b.units.str (), "Hz");
	EXPECT_STREQ (b.curve.str (), "linear");
	EXPECT_EQ (c.min, 5);
	EXPECT_EQ (c.max, 20000);
	// c has no default of its own, so the 100 of the range stays. Its element did derive a default
	// from min="5", but without the given bit that value is not used.
	EXPECT_EQ (c.def, 100);
	// No range is called "none", so d stands on its own values: the given minimum 5, the usual
	// maximum 1.0 and a default taken from the minimum.
	EXPECT_EQ (d.min, 5);
	EXPECT_EQ (d.max, 1.0);
	EXPECT_EQ (d.def, 5);
}

// Loading -----------------------------------------------------------------------

TEST (ModelLoading, AFileWhoseRootIsNoComponentModelFailsAndLeavesTheModelEmpty)
{
	ScratchFolder folder;
	// The file is well-formed XML and holds a range the parser knows. It is the root element's
	// name alone that makes the load fail, and nothing read so far may stay in the model.
	folder.write ("other.xml", "<zq:Other xmlns:zq=\"urn:zq\"><zq:Range id=\"r\"/></zq:Other>");
	AutoPtr<ComponentModel> model (new ComponentModel);
	Url url = folder.url ("other.xml");
	EXPECT_FALSE (model->load (url));
	EXPECT_TRUE (model->hasNoChildren ());

	Url missing = folder.url ("missing.xml");
	EXPECT_FALSE (model->load (missing));
}

// Includes are handled in file order and the first failure ends the work. second.xml exists and
// would load, so its missing range shows that it was not even tried.
TEST (ModelLoading, AMissingIncludeWithoutFallbackStopsTheIncludesWithAWarning)
{
	ScratchFolder folder;
	folder.write ("second.xml", modelText (R"(<zq:Definitions><zq:Range id="second"/></zq:Definitions>)"));
	folder.write ("main.xml", modelText (R"(<xi:include href="first.xml"/><xi:include href="second.xml"/>)"));
	AutoPtr<ComponentModel> model (new ComponentModel);
	Url url = folder.url ("main.xml");
	// The capture has to exist before load runs, or the warning would be gone by the time it is
	// checked.
	DebugCapture capture;
	EXPECT_FALSE (model->load (url));
	// The message shows the path without its leading slash, which is why the first character of
	// the folder path is cut off.
	EXPECT_NE (capture.text ().find ("Failed to include component model '" + folder.path.substr (1) + "/first.xml'!"),
	           std::string::npos)
		<< capture.text ();
	EXPECT_EQ (model->findRange ("second"), nullptr);
}

// The two files differ only in the zq:Other element before the fallback. In good.xml the spare
// file replaces the missing one and the load succeeds; in late.xml the fallback is passed over and
// the load fails like one without any.
TEST (ModelLoading, AFallbackIsReadOnlyWhenItIsTheFirstChildOfTheInclude)
{
	ScratchFolder folder;
	folder.write ("sub/spare.xml", modelText (R"(<zq:Definitions><zq:Range id="spare"/></zq:Definitions>)"));
	folder.write (
		"good.xml",
		modelText (
			R"(<xi:include href="missing.xml"><xi:fallback><xi:include href="sub/spare.xml"/></xi:fallback></xi:include>)"));
	AutoPtr<ComponentModel> good (new ComponentModel);
	Url goodUrl = folder.url ("good.xml");
	EXPECT_TRUE (good->load (goodUrl));
	EXPECT_NE (good->findRange ("spare"), nullptr);

	folder.write (
		"late.xml",
		modelText (
			R"(<xi:include href="missing.xml"><zq:Other/><xi:fallback><xi:include href="sub/spare.xml"/></xi:fallback></xi:include>)"));
	AutoPtr<ComponentModel> late (new ComponentModel);
	Url lateUrl = folder.url ("late.xml");
	DebugCapture capture;
	EXPECT_FALSE (late->load (lateUrl));
	EXPECT_EQ (late->findRange ("spare"), nullptr);
}

// Both "never.xml" files are missing on purpose. A missing include would make load fail, so its
// success proves that neither the include inside the included file nor the one below
// zq:Definitions was followed.
TEST (ModelLoading, TheIncludingFileWinsAndNestedIncludesAreNotFollowed)
{
	ScratchFolder folder;
	folder.write ("common/ranges.xml",
	              modelText (R"(<zq:Definitions><zq:Range id="r" max="5"/><zq:Range id="only"/></zq:Definitions>
		<zq:Templates><zq:Template id="t"/></zq:Templates><zq:Component id="dropped"/><xi:include href="../never.xml"/>)"));
	folder.write ("main.xml", modelText (R"(<xi:include href="common/ranges.xml"/>
		<zq:Definitions><zq:Range id="r" max="9"/><xi:include href="never.xml"/></zq:Definitions>)"));
	AutoPtr<ComponentModel> model (new ComponentModel);
	Url url = folder.url ("main.xml");
	EXPECT_TRUE (model->load (url));
	// Both files define r. The own value 9 is found and not the included 5, while "only", which
	// has no rival, is taken over.
	EXPECT_EQ (model->findRange ("r")->max, 9);
	EXPECT_NE (model->findRange ("only"), nullptr);
	EXPECT_NE (model->findTemplate ("t"), nullptr);
	// An include that is not directly below the root stays in the tree as an ordinary child, in
	// its place after the file's own range.
	EXPECT_EQ (model->getDefinitions ()->childAt (1)->isNamed ("xi:include"), true);
	// Definitions and templates are taken over from an included file, but its components are not.
	EXPECT_EQ (model->findChild ("zq:Component"), nullptr);
}

// The platform instruction with a word starts a conditional part and the empty one ends it. The
// test expects to run on a platform other than "win", where the part is left out along with
// everything nested in it.
TEST (ModelLoading, ConditionsSkipElementsAndDataArrivesAsOneLine)
{
	auto model = loadModel (R"(<zq:Definitions>
		<?platform win?>
		<zq:Range id="skipped"><zq:Range id="inner"/></zq:Range>
		<?platform?>
		<zq:Range id="kept"/>
		<zq:Data id="d" type="application/json">
			{
				"a": 1,
				"b": "x &amp; y"
			}
		</zq:Data>
	</zq:Definitions>)");
	EXPECT_EQ (model->findRange ("skipped"), nullptr);
	EXPECT_EQ (model->findRange ("inner"), nullptr);
	EXPECT_NE (model->findRange ("kept"), nullptr);
	DataElement* data = model->findData ("d");
	ASSERT_NE (data, nullptr);
	// Line breaks and indentation are removed, and so are the blanks around the entity, while the
	// blank after each colon stays. The string is built from pointer and size, so the check does
	// not rely on a terminator.
	EXPECT_EQ (std::string (data->contentBytes (), size_t (data->contentSize ())), R"({"a": 1,"b": "x&y"})");
}

// staysInside judges the text of the href alone and needs no files. A ".." may only undo a folder
// entered before: "sub/../a.xml" goes one down and one up, but "sub/../../a.xml" ends one above
// the start. Absolute and empty paths are refused.
TEST (ModelLoading, PackageIncludesStayInsideThePackage)
{
	const std::pair<const char*, bool> cases[] = {
		{"a.xml", true},     {"sub/../a.xml", true},     {"./sub/b.xml", true},
		{"../a.xml", false}, {"sub/../../a.xml", false}, {"/etc/a.xml", false},
		{"", false}};
	for (auto [href, inside] : cases)
		EXPECT_EQ (ComponentModel::staysInside (href), inside) << href;
}

// The nesting of 400 has to remain larger than kMaxDepth for this test to mean anything. The
// parser must still count the end tags of elements it does not keep, or the definitions that
// follow would land in the wrong parent and "after" would not be found.
TEST (ModelLoading, ElementsNestedTooDeeplyAreReadOverWithoutBeingKept)
{
	std::string body;
	for (int i = 0; i < 400; i++)
		body += "<zq:Component id=\"c" + std::to_string (i) + "\">";
	for (int i = 0; i < 400; i++)
		body += "</zq:Component>";
	body += R"(<zq:Definitions><zq:Range id="after"/></zq:Definitions>)";
	auto model = loadModel (body);
	int32_t depth = 0;
	for (ComponentModelElement* element = model->childAt (0); element; element = element->childAt (0))
		depth++;
	// The loop starts below the model's root, which takes up one level itself, so one less than
	// the limit is left for components.
	EXPECT_EQ (depth, ComponentModelParser::kMaxDepth - 1);
	EXPECT_NE (model->findRange ("after"), nullptr);
}

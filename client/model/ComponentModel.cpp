/*
 * Loads a component model file into a tree of elements, pulls in the files it includes and answers
 * lookups by id. load parses the root file first; processIncludes then parses each included file
 * into a temporary model and moves its sections behind those already present. Lookups go through
 * three cached section elements and take the first child with a matching id, so the root file's
 * entries win over included ones. The collect methods and resolveTemplate build on these lookups
 * and put base entries before derived ones.
 */
#include "client/ComponentModel.h"
#include "client/ComponentModelParser.h"

#include "core/portable/DebugOutput.h"
#include "core/values/String.h"
#include "storage/IFileSystem.h"
#include "storage/IPackageHandler.h"
#include "storage/Url.h"
#include "text/streams/IStream.h"

#include <algorithm>
#include <cstring>

namespace {

// The root is not built through the factory, so it has no tag and no creator. Elements keep the
// address of their entry, hence the static lifetime.
const ElementFactoryEntry kRootEntry = {"", nullptr};

/** The template fields of an element that has them (zq:Template, zq:Component), else null. */
TemplateElement* asTemplate (ComponentModelElement* element)
{
	if (element && (element->isNamed ("zq:Template") || element->isNamed ("zq:Component")))
		return static_cast<TemplateElement*> (element);
	return nullptr;
}

ParamListElement* asParamList (ComponentModelElement* element)
{
	return element && element->isNamed ("zq:ParamList") ? static_cast<ParamListElement*> (element) : nullptr;
}

bool contains (const ComponentModel::ElementList& list, const ComponentModelElement* element)
{
	return std::find (list.begin (), list.end (), element) != list.end ();
}

} // namespace

ComponentModel::ComponentModel ()
: ComponentModelElement (kRootEntry)
{}

ComponentModel::~ComponentModel () = default;

bool ComponentModel::readAttributes (IElementAttributes& attributes)
{
	nameSpace.assign (attributes.getAttribute ("namespace"));
	localization.assign (attributes.getAttribute ("localization"));
	readId (attributes);
	return true;
}

bool ComponentModel::writeAttributes (IElementAttributes& attributes)
{
	attributes.setAttribute ("namespace", nameSpace.str ());
	attributes.setAttribute ("localization", localization.str ());
	writeId (attributes);
	return true;
}

// Loading -------------------------------------------------------------------

bool ComponentModel::parseFile (ComponentModel& target, ComponentModelParser& parser, IUrl& url,
                                IFileSystem& fileSystem)
{
	AutoPtr<IStream> stream (fileSystem.openStream (url, IFileSystem::kReadMode));
	if (!stream)
		return false;
	return parser.parse (stream);
}

bool ComponentModel::load (IUrl& url, IPackage* package, uint32_t options)
{
	IFileSystem* fileSystem = &GetFileSystem ();
	if (package)
	{
		fileSystem = package->getFileSystem ();
		// A package without a file system is an error; using the global one instead would read
		// files outside the package.
		if (fileSystem == nullptr)
			return false;
	}
	AutoPtr<ComponentModelParser> parser (new ComponentModelParser (*this, options));
	if (!parseFile (*this, *parser, url, *fileSystem))
		return false;
	Url base (url);
	base.ascend ();
	base.setPath (base.getPath (), Url::kFolder);
	return processIncludes (base, package, options);
}

bool ComponentModel::processIncludes (IUrl& base, IPackage* package, uint32_t options)
{
	IFileSystem* fileSystem = &GetFileSystem ();
	if (package)
	{
		fileSystem = package->getFileSystem ();
		if (fileSystem == nullptr)
			return false;
	}
	// The includes go into a list of their own because mergeSections may append a missing section
	// to the root's children, which would invalidate a loop over them.
	ElementList includes;
	collectIncludes (includes);
	for (ComponentModelElement* element : includes)
	{
		auto* include = static_cast<IncludeElement*> (element);
		AutoPtr<ComponentModel> temporary (new ComponentModel);
		AutoPtr<ComponentModelParser> parser (new ComponentModelParser (*temporary, options));

		// A package's description comes from outside: its includes stay inside the package.
		auto readInclude = [&] (IncludeElement& which, Url& url) {
			// Resolved before the check so that the warning below can name the path even when the
			// href is refused.
			resolveIncludeUrl (url, which.href.str (), base);
			if (package && !staysInside (which.href.str ()))
				return false;
			return parseFile (*temporary, *parser, url, *fileSystem);
		};

		Url url;
		bool read = readInclude (*include, url);
		if (!read)
			if (IncludeElement* fallback = include->fallbackInclude ())
			{
				// A separate Url keeps the first include's path for the warning when the fallback
				// fails as well.
				Url fallbackUrl;
				read = readInclude (*fallback, fallbackUrl);
			}
		if (!read)
		{
			MutableCString path (url.getPath (), TextEncoding::kASCII);
			DebugOutput::warning ("Failed to include component model '%s'!\n", path.str ());
			return false;
		}
		mergeSections (*temporary);
	}
	return true;
}

void ComponentModel::resolveIncludeUrl (Url& result, const char* href, IUrl& base)
{
	result = Url ();
	result.setName (String (TextEncoding::kUTF8, href), Url::kFile);
	result.makeAbsolute (base);
}

bool ComponentModel::staysInside (const char* href)
{
	// Null, empty and absolute hrefs are refused. For the rest the depth is tracked part by part:
	// a/../b goes 1, 0, 1 and passes, while a/../../b goes 1, 0, -1 and is refused at once,
	// whatever follows.
	if (href == nullptr || href[0] == '/' || href[0] == 0)
		return false;
	int32_t depth = 0;
	const char* part = href;
	while (true)
	{
		const char* end = std::strchr (part, '/');
		size_t length = end ? size_t (end - part) : std::strlen (part);
		if (length == 2 && part[0] == '.' && part[1] == '.')
		{
			if (--depth < 0)
				return false;
		}
		else if (length > 0 && !(length == 1 && part[0] == '.'))
			depth++;
		if (end == nullptr)
			break;
		part = end + 1;
	}
	return true;
}

// Sections and lookups --------------------------------------------------------

ComponentModelElement* ComponentModel::section (ComponentModelElement*& cache, const char* tag)
{
	// findChild creates a section the tree lacks, so the getters below never return null and their
	// callers do not check. A mere lookup can therefore add an empty section to the root.
	if (cache == nullptr)
		cache = findChild (tag, true);
	return cache;
}

ComponentModelElement* ComponentModel::getDefinitions ()
{
	return section (definitions, "zq:Definitions");
}

ComponentModelElement* ComponentModel::getParameters ()
{
	return section (parameters, "zq:Parameters");
}

ComponentModelElement* ComponentModel::getTemplates ()
{
	return section (templates, "zq:Templates");
}

StringListElement* ComponentModel::findStringList (const char* id)
{
	// An empty id must not reach the search, where it could match a child that has no id.
	if (id == nullptr || *id == 0)
		return nullptr;
	ComponentModelElement* element = getDefinitions ()->findChildById (id);
	// The first child with this id decides: if it is of another kind the result is null, even when
	// a string list with the same id follows.
	return element && element->isNamed ("zq:StringList") ? static_cast<StringListElement*> (element) : nullptr;
}

RangeElement* ComponentModel::findRange (const char* id)
{
	if (id == nullptr || *id == 0)
		return nullptr;
	ComponentModelElement* element = getDefinitions ()->findChildById (id);
	return element && element->isNamed ("zq:Range") ? static_cast<RangeElement*> (element) : nullptr;
}

DataElement* ComponentModel::findData (const char* id)
{
	if (id == nullptr || *id == 0)
		return nullptr;
	ComponentModelElement* element = getDefinitions ()->findChildById (id);
	return element && element->isNamed ("zq:Data") ? static_cast<DataElement*> (element) : nullptr;
}

ComponentModelElement* ComponentModel::findParamList (const char* id)
{
	if (id == nullptr || *id == 0)
		return nullptr;
	return getParameters ()->findChildById (id);
}

ComponentModelElement* ComponentModel::findTemplate (const char* id)
{
	if (id == nullptr || *id == 0)
		return nullptr;
	return getTemplates ()->findChildById (id);
}

void ComponentModel::collectParamListChain (const char* id, ElementList& list)
{
	// Collected from the derived list upwards and reversed at the end. If B inherits A and has the
	// mixin M, the walk gives B, M, A and the caller receives A, M, B.
	ElementList chain;
	const char* name = id;
	while (name && *name)
	{
		ComponentModelElement* found = findParamList (name);
		// A list met again (lists that inherit in a circle) ends the walk.
		if (found == nullptr || contains (chain, found))
			break;
		chain.push_back (found);
		ParamListElement* paramList = asParamList (found);
		if (paramList == nullptr)
			break;
		// A mixin is taken as a single list: its own inherit and mixin are not followed.
		if (!paramList->mixin.isEmpty ())
			if (ComponentModelElement* mixin = findParamList (paramList->mixin.str ()))
				chain.push_back (mixin);
		name = paramList->inherit.str ();
	}
	list.insert (list.end (), chain.rbegin (), chain.rend ());
}

void ComponentModel::collectParamListParams (const char* id, ElementList& list)
{
	ElementList chain;
	collectParamListChain (id, chain);
	for (ComponentModelElement* paramList : chain)
		list.insert (list.end (), paramList->getChildren ().begin (), paramList->getChildren ().end ());
}

const char* ComponentModel::paramListNameOf (ComponentModelElement* component)
{
	TemplateElement* element = asTemplate (component);
	if (element == nullptr)
		return "";
	// The element's own list wins; a component without one takes the list of the template it
	// names, without following that template's inherit. Null for an unknown template and an empty
	// name both lead to an empty chain.
	if (!element->paramlist.isEmpty ())
		return element->paramlist.str ();
	if (!component->isNamed ("zq:Component"))
		return "";
	ComponentModelElement* found = findTemplate (static_cast<ComponentElement*> (component)->templateName.str ());
	if (found == nullptr)
		return nullptr;
	TemplateElement* named = asTemplate (found);
	return named ? named->paramlist.str () : "";
}

void ComponentModel::collectComponentParams (ComponentModelElement* component, ElementList& list)
{
	if (component == nullptr)
		return;
	// The named list comes first and the inline children last. The inline list's own inherit and
	// mixin are not looked at.
	collectParamListParams (paramListNameOf (component), list);
	if (ComponentModelElement* inlineList = component->findChild ("zq:ParamList"))
		list.insert (list.end (), inlineList->getChildren ().begin (), inlineList->getChildren ().end ());
}

void ComponentModel::resolveTemplate (const char* id, ElementList& list)
{
	ComponentModelElement* found = findTemplate (id);
	if (found == nullptr)
		return;
	ElementList chain {found};
	// Each base goes in front, so C inheriting B inheriting A gives A, B, C. An unknown base, or
	// one already in the chain, ends the walk, so circular inheritance cannot loop.
	for (TemplateElement* last = asTemplate (found); last && !last->inherit.isEmpty ();)
	{
		ComponentModelElement* base = findTemplate (last->inherit.str ());
		if (base == nullptr || contains (chain, base))
			break;
		chain.insert (chain.begin (), base);
		last = asTemplate (base);
	}
	list.insert (list.end (), chain.begin (), chain.end ());
}

void ComponentModel::collectStringLists (ElementList& list)
{
	for (ComponentModelElement* child : getDefinitions ()->getChildren ())
		if (child->isNamed ("zq:StringList"))
			list.push_back (child);
}

void ComponentModel::collectRanges (ElementList& list)
{
	for (ComponentModelElement* child : getDefinitions ()->getChildren ())
		if (child->isNamed ("zq:Range"))
			list.push_back (child);
}

void ComponentModel::collectIncludes (ElementList& list)
{
	for (ComponentModelElement* child : getChildren ())
		if (child->isNamed ("xi:include"))
			list.push_back (child);
}

void ComponentModel::mergeSections (ComponentModel& other)
{
	// Appending behind the existing entries is what lets this model win on equal ids. Other root
	// children stay with the other model.
	getDefinitions ()->moveChildrenFrom (*other.getDefinitions ());
	getParameters ()->moveChildrenFrom (*other.getParameters ());
	getTemplates ()->moveChildrenFrom (*other.getTemplates ());
}

const char* ComponentModel::rootParamListId (ComponentModelElement* element)
{
	const char* inherit = "";
	if (ParamListElement* paramList = asParamList (element))
		inherit = paramList->inherit.str ();
	else if (TemplateElement* templateElement = asTemplate (element))
		inherit = templateElement->inherit.str ();
	ElementList chain;
	collectParamListChain (inherit, chain);
	// The front of the chain is the farthest ancestor reached, or its mixin when it has one.
	// Without an id there, the inherit text itself is returned, and an element that inherits
	// nothing answers with its own id.
	if (!chain.empty () && *chain.front ()->getId ())
		return chain.front ()->getId ();
	if (*inherit)
		return inherit;
	return element ? element->getId () : "";
}

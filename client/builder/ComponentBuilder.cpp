/*
 * Builds a component tree from a parsed description by walking its elements and asking a delegate
 * to make the real objects. A template name is resolved to a chain of elements, and walk goes
 * through their children, creating components, expanding loops and descending into templates that
 * components name. While it runs, the delegate, the current template, the stack of loop variables,
 * the list of active templates and the nesting count are shared state, so each method puts back
 * what it changed. Loops over parameters look up their target in the description, not among the
 * built objects.
 */
#include "client/ComponentBuilder.h"

#include "core/portable/DebugOutput.h"
#include "core/streams/MemoryStreamObject.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"
#include "storage/ResourceUrl.h"

#include <algorithm>
#include <cstring>

DEFINE_CLASS (ComponentBuilder, Object, "ComponentBuilder");

namespace {

// Compares addresses, so two elements with equal content still count as different.
bool contains (const std::vector<ComponentModelElement*>& list, const ComponentModelElement* element)
{
	return std::find (list.begin (), list.end (), element) != list.end ();
}

/** Restores a builder field when the scope ends. */
template<class T>
class Restore
{
public:
	// Takes its copy at construction, so it has to be declared before the field gets its new
	// value.
	explicit Restore (T& field)
	: field (field),
	  saved (field)
	{}
	~Restore () { field = saved; }
	Restore (const Restore&) = delete;
	Restore& operator= (const Restore&) = delete;

private:
	T& field;
	T saved;
};

} // namespace

// A null model is replaced by a new empty one, so the methods below use the member without
// checking it.
ComponentBuilder::ComponentBuilder (ComponentModel* model)
: model (model ? AutoPtr<ComponentModel>::shared (model) : AutoPtr<ComponentModel> (new ComponentModel))
{}

// The copy shares the model and starts with no active templates, nesting or parsed data of the
// original. The variables are pointers to locals of running loops, so a copy made inside a loop
// must not be used after that loop has ended.
ComponentBuilder::ComponentBuilder (const ComponentBuilder& other)
: Object (),
  stopped (other.stopped),
  model (other.model),
  delegate (other.delegate),
  currentTemplate (other.currentTemplate),
  variables (other.variables)
{}

ComponentBuilder::~ComponentBuilder () = default;

bool ComponentBuilder::loadModel (const String& path)
{
	ResourceUrl url (path, Url::kFile);
	return model->load (url);
}

bool ComponentBuilder::loadModelFromUrl (IUrl& url)
{
	return model->load (url);
}

// Templates ---------------------------------------------------------------------

bool ComponentBuilder::applyTemplates (IObject* parent, const char* templateName, ComponentBuilderDelegate& with)
{
	// The chain may hold several elements for one name. They are applied in order to the same
	// parent, so their children end up side by side under it. An empty chain is the one case that
	// returns false.
	ComponentModel::ElementList chain;
	model->resolveTemplate (templateName, chain);
	if (chain.empty ())
	{
		DebugOutput::warning ("ZQ Component template not found: %s\n", templateName ? templateName : "");
		return false;
	}
	for (ComponentModelElement* templateElement : chain)
		applyTemplateElement (parent, *templateElement, with);
	return true;
}

// The delegate may start another build while this one runs, so the delegate and the current
// template are put back on every way out. The result is true even when the element is skipped for
// being inside itself.
bool ComponentBuilder::applyTemplateElement (IObject* parent, ComponentModelElement& templateElement,
                                             ComponentBuilderDelegate& with)
{
	Restore<ComponentBuilderDelegate*> keepDelegate (delegate);
	Restore<ComponentModelElement*> keepTemplate (currentTemplate);
	delegate = &with;
	currentTemplate = &templateElement;
	if (templateElement.isNamed ("zq:Template") || templateElement.isNamed ("zq:Component"))
	{
		auto& element = static_cast<TemplateElement&> (templateElement);
		// Parameters of the named list belong to the parent itself, since the template element has
		// no component of its own here. They are created before the children are walked.
		if (!element.paramlist.isEmpty ())
		{
			ComponentModel::ElementList params;
			model->collectParamListParams (element.paramlist.str (), params);
			createParameters (parent, params);
		}
	}
	if (contains (activeTemplates, &templateElement))
	{
		DebugOutput::warning ("ZQ Component template applied inside itself: %s\n", templateElement.getId ());
		return true;
	}
	// The element stays on the list just while its own children are walked. Siblings can therefore
	// use the same template one after the other, while a use inside itself is caught.
	activeTemplates.push_back (&templateElement);
	walk (parent, templateElement);
	activeTemplates.pop_back ();
	return true;
}

// Builds the named template into a component that exists already. The current template is left as
// it is, so component paths in a parameter loop are still resolved from the outer template.
void ComponentBuilder::applyTemplate (IObject* component, ComponentModelElement& element)
{
	if (!element.isNamed ("zq:Component"))
		return;
	const char* name = static_cast<ComponentElement&> (element).templateName.str ();
	if (*name == 0)
		return;
	ComponentModel::ElementList chain;
	model->resolveTemplate (name, chain);
	if (chain.empty ())
	{
		DebugOutput::warning ("ZQ Component Template not found: %s\n", name);
		return;
	}
	for (ComponentModelElement* templateElement : chain)
	{
		// A template that comes back inside itself would build without end.
		if (contains (activeTemplates, templateElement))
		{
			DebugOutput::warning ("ZQ Component template applied inside itself: %s\n", templateElement->getId ());
			// Skips this element of the chain and goes on with the rest.
			continue;
		}
		activeTemplates.push_back (templateElement);
		walk (component, *templateElement);
		activeTemplates.pop_back ();
	}
}

// Walking -------------------------------------------------------------------------

void ComponentBuilder::walk (IObject* parent, ComponentModelElement& element)
{
	// The count covers recursion through walk, templates and loops, and findComponent uses it too.
	// It bounds the stack depth for deep descriptions; past the limit the subtree is left out with
	// a warning.
	if (nesting >= kMaxNesting)
	{
		DebugOutput::warning ("ZQ Component nesting too deep at: %s\n", element.getId ());
		return;
	}
	nesting++;
	// By index: a lookup may add a missing section to the root while it is walked.
	for (int32_t i = 0; i < element.childCount (); i++)
	{
		// An element that is neither a component nor a loop is transparent: its children are built
		// under the same parent as if they stood here themselves.
		ComponentModelElement* child = element.childAt (i);
		if (child->isNamed ("zq:Component"))
		{
			// A null result drops the component together with its subtree, and the walk goes on
			// with the next sibling.
			IObject* component = createComponent (parent, static_cast<ComponentElement&> (*child));
			if (component == nullptr)
				continue;
			auto& componentElement = static_cast<ComponentElement&> (*child);
			// The scope calls come in pairs around the content, and a component with neither
			// template nor children gets none. Template content is built first, so children
			// written in the element itself come after it.
			if (!componentElement.templateName.isEmpty () || !child->hasNoChildren ())
			{
				delegate->componentScope (*child, true);
				applyTemplate (component, *child);
				walk (component, *child);
				delegate->componentScope (*child, false);
			}
			// Gives back the reference that createComponent returned. From here the component
			// lives by the reference its parent took.
			component->release ();
		}
		else if (child->isNamed ("zq:foreach"))
			expandForeach (parent, static_cast<ForeachElement&> (*child));
		else if (child->isNamed ("zq:foreachparam"))
			expandForeachParam (parent, static_cast<ForeachParamElement&> (*child));
		else
			walk (parent, *child);
	}
	nesting--;
}

// The new component is added to its parent before it gets parameters, and its definition is loaded
// last, when both are in place. The caller owns the returned reference.
IObject* ComponentBuilder::createComponent (IObject* parent, TemplateElement& element)
{
	if (delegate == nullptr)
		return nullptr;
	ComponentNames names;
	if (element.isNamed ("zq:Component"))
	{
		auto& component = static_cast<ComponentElement&> (element);
		names.id = substituteVariables (String (TextEncoding::kUTF8, component.getId ()));
		// A slash separates the steps of a path, so an id must not contain one: "in/1" becomes
		// "in.1". This comes after the substitution because a variable's value can bring in a
		// slash too.
		names.id.replace (String ("/"), String ("."));
		names.name = substituteVariables (String (TextEncoding::kUTF8, component.name.str ()));
		// Loop variables are replaced in the id and the name but not in the group.
		names.group = String (TextEncoding::kUTF8, component.group.str ());
	}
	else
		names.id = String (TextEncoding::kUTF8, element.getId ());
	IObject* component = delegate->createComponent (parent, element, names, *model);
	if (component == nullptr)
		return nullptr;
	delegate->addComponent (parent, component);

	ComponentModel::ElementList params;
	model->collectComponentParams (&element, params);
	createParameters (component, params);

	if (const Attributes* data = componentData (element))
		delegate->loadDefinition (component, *data);
	return component;
}

// Entries that are not parameters are passed over. The delegate must be set, which both callers
// see to.
void ComponentBuilder::createParameters (IObject* component, const ComponentModel::ElementList& params)
{
	for (ComponentModelElement* param : params)
		if (param->isNamed ("zq:Param"))
			delegate->createParameter (component, static_cast<ParamElement&> (*param), *model);
}

// A reference in classdata takes precedence: if it names unknown data the result is null, even
// when the element has a data child. Data without a type counts as JSON.
DataElement* ComponentBuilder::findDataElement (TemplateElement& element) const
{
	DataElement* data = nullptr;
	if (!element.classdata.isEmpty ())
		data = model->findData (element.classdata.str ());
	else if (ComponentModelElement* child = element.findChild ("zq:Data"))
		data = static_cast<DataElement*> (child);
	if (data == nullptr || (!data->type.isEmpty () && data->type != "application/json"))
		return nullptr;
	return data;
}

bool ComponentBuilder::parseData (Attributes& attributes, DataElement& data)
{
	AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject);
	if (data.contentSize () > 0)
		stream->write (data.contentBytes (), data.contentSize ());
	// Writing leaves the position at the end; without the seek the archive would find nothing to
	// read.
	stream->seek (0, 0);
	// Plain JSON only: no object of a named class is made from a description.
	JsonArchive archive (stream);
	bool parsed = archive.readAttributes (CString (), attributes);
	if (!parsed)
		DebugOutput::warning ("Failed to parse JSON data \"%s\" from ZQ XML!\n", data.getId ());
	return parsed;
}

// The result says whether the attributes hold something afterwards, not whether the parse
// succeeded. Entries read before an error count, and so do those the caller had put in.
bool ComponentBuilder::applyData (Attributes& attributes, TemplateElement& element)
{
	DataElement* data = findDataElement (element);
	if (data == nullptr)
		return false;
	parseData (attributes, *data);
	return !attributes.isEmpty ();
}

// The builder owns what is returned, so callers must not release it. Results are kept by the
// address of the data element. Empty data is remembered as well and reported as null, which spares
// parsing it again.
const Attributes* ComponentBuilder::componentData (TemplateElement& element)
{
	DataElement* data = findDataElement (element);
	if (data == nullptr)
		return nullptr;
	// The model does not change once loaded: data that parsed is kept and
	// handed to every component of the same data.
	for (const auto& [parsed, kept] : parsedData)
		if (parsed == data)
			return kept->isEmpty () ? nullptr : kept.get ();
	AutoPtr<Attributes> attributes (new Attributes);
	if (!parseData (*attributes, *data))
		return attributes->isEmpty () ? nullptr : temporaryData (attributes);
	// The list holds its own reference, so the pointer returned below outlives the local one.
	parsedData.emplace_back (data, attributes);
	return attributes->isEmpty () ? nullptr : attributes.get ();
}

// The pointer stays good until another failed parse takes its place, so the caller must use it at
// once, as createComponent does.
const Attributes* ComponentBuilder::temporaryData (AutoPtr<Attributes>& attributes)
{
	// What a failed parse read, kept only until the next component.
	lastFailedData = attributes;
	return lastFailedData.get ();
}

// Loops -----------------------------------------------------------------------------

void ComponentBuilder::expandForeach (IObject* parent, ForeachElement& element)
{
	if (delegate == nullptr)
		return;
	delegate->loopScope (element, true);
	// The stack of variables holds a pointer to this local. Changing its value is thus seen by
	// substituteVariables at once, and it must be taken off before the method returns.
	LoopVariable variable {String (TextEncoding::kUTF8, element.getId ()), String ()};
	variables.push_back (&variable);
	// Both bounds are included: 1 to 3 makes three passes with the values "1", "2" and "3", and a
	// maximum below the minimum makes none. A stop request is looked at after a pass, so the
	// running pass is finished.
	for (int64_t i = element.min; i <= element.max; i++)
	{
		variable.value = String ();
		variable.value.appendIntValue (i);
		walk (parent, element);
		if (stopped)
			break;
	}
	removeVariable (&variable);
	delegate->loopScope (element, false);
}

void ComponentBuilder::expandForeachParam (IObject* parent, ForeachParamElement& element)
{
	if (stopped || delegate == nullptr)
		return;
	// The path itself may use variables of an outer loop, so they are replaced before the lookup.
	String path = substituteVariables (String (TextEncoding::kUTF8, element.component.str ()));
	ComponentElement* target = findComponentByPath (path);
	if (target == nullptr)
		return;
	ComponentModel::ElementList params;
	model->collectComponentParams (target, params);
	LoopVariable idVariable {String (TextEncoding::kUTF8, element.getId ()), String ()};
	LoopVariable nameVariable {String (TextEncoding::kUTF8, element.name.str ()), String ()};
	variables.push_back (&idVariable);
	variables.push_back (&nameVariable);
	for (ComponentModelElement* child : params)
	{
		if (!child->isNamed ("zq:Param"))
			continue;
		auto* param = static_cast<ParamElement*> (child);
		// Just the low eight bits take part, and one common bit is enough. A filter of 5 accepts a
		// parameter with flags 4 and skips one with flags 2; a filter of 0 accepts both.
		if (element.flags != 0 && (element.flags & param->flags & 0xFF) == 0)
			continue;
		idVariable.value = String (TextEncoding::kUTF8, param->getId ());
		nameVariable.value = String (TextEncoding::kUTF8, param->name.str ());
		walk (parent, element);
	}
	removeVariable (&nameVariable);
	removeVariable (&idVariable);
}

// Finds the entry by address instead of taking the last one, and does nothing if it is not there.
void ComponentBuilder::removeVariable (LoopVariable* variable)
{
	auto found = std::find (variables.begin (), variables.end (), variable);
	if (found != variables.end ())
		variables.erase (found);
}

String ComponentBuilder::substituteVariables (const String& text) const
{
	String result (text);
	// Goes from the innermost loop outwards, so a value may itself contain an outer variable. With
	// $p = "gain$i" inside a loop where $i = "2", the text "$p" becomes "gain$i" and then "gain2".
	// Names match as plain text anywhere, also in the middle of a word.
	for (auto it = variables.rbegin (); it != variables.rend (); ++it)
	{
		// A variable without a name has no occurrences.
		if ((*it)->name.isEmpty () || result.index ((*it)->name) < 0)
			continue;
		result.replace ((*it)->name, (*it)->value);
		// Values may hold the names of outer variables: keep the growth bounded.
		if (result.length () > kMaxSubstitutedLength)
			result.truncate (kMaxSubstitutedLength);
	}
	return result;
}

// Finding components ----------------------------------------------------------------

ComponentElement* ComponentBuilder::findComponentByPath (const String& path)
{
	if (currentTemplate == nullptr)
		return nullptr;
	// Keeps the UTF-8 text alive for the loop, since step and end point into it.
	MutableCString text (path, TextEncoding::kUTF8);
	ComponentModelElement* element = currentTemplate;
	const char* step = text.str ();
	while (true)
	{
		const char* end = std::strchr (step, '/');
		// For "eq/band" the first pass takes 2 characters, "eq". The second finds no slash and
		// passes -1 to take the rest, "band".
		MutableCString name (CString (step), 0, end ? int32_t (end - step) : -1);
		// The search covers the whole subtree of the element found last, so a path may leave out
		// levels in between.
		ComponentElement* found = findComponent (name.str (), *element);
		if (found == nullptr)
			return nullptr;
		element = found;
		if (end == nullptr)
			return found;
		step = end + 1;
	}
}

ComponentElement* ComponentBuilder::findComponent (const char* id, ComponentModelElement& element)
{
	std::vector<ComponentModelElement*> searched;
	return findComponent (id, element, searched);
}

// Searches depth first and returns the first match. The element itself is not compared, and its
// own children come before those of the template it names.
ComponentElement* ComponentBuilder::findComponent (const char* id, ComponentModelElement& element,
                                                   std::vector<ComponentModelElement*>& searched)
{
	// searched: the templates entered so far. A template gives the same answer
	// every time, so none is entered twice, and a circle of templates ends.
	if (nesting >= kMaxNesting)
		return nullptr;
	nesting++;
	ComponentElement* result = nullptr;
	for (int32_t i = 0; i < element.childCount () && result == nullptr; i++)
	{
		ComponentModelElement* child = element.childAt (i);
		if (child->isNamed ("zq:Component") && std::strcmp (child->getId (), id) == 0)
			result = static_cast<ComponentElement*> (child);
		else
			result = findComponent (id, *child, searched);
	}
	if (result == nullptr && element.isNamed ("zq:Component"))
	{
		ComponentModelElement* named =
			model->findTemplate (static_cast<ComponentElement&> (element).templateName.str ());
		if (named && !contains (searched, named))
		{
			searched.push_back (named);
			result = findComponent (id, *named, searched);
		}
	}
	nesting--;
	return result;
}

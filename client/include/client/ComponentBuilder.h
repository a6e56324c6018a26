#pragma once
// Turns a device description into a tree of components with parameters: it
// walks the model's elements, expands zq:foreach and zq:foreachparam loops,
// applies templates with their base templates (the deepest base first),
// substitutes loop variables into component ids and names and reads each
// component's JSON data. What a component or a parameter is, the delegate
// decides: every creation, insertion and data hand-over goes through it.
//
// Descriptions may come from outside (packages), so the walk is bounded: a
// template met again inside itself is skipped with a warning, components
// nest at most kMaxNesting deep, and a substituted text is kept below
// kMaxSubstitutedLength characters.

#include "client/ComponentModel.h"
#include "core/object/Object.h"
#include "core/values/String.h"
#include "storage/Attributes.h"

#include <utility>
#include <vector>

struct IObject;

/** The names a component is created with: its name in the tree, its title and its group. */
struct ComponentNames
{
	String id;
	String name;
	String group;
};

/** What a builder calls; components travel as their IObject interface. */
struct ComponentBuilderDelegate
{
	/** A new component (one reference for the caller) or null, which skips the element and its subtree. */
	virtual IObject* createComponent (IObject* parent, TemplateElement& element, const ComponentNames& names,
	                                  ComponentModel& model) = 0;
	virtual void loadDefinition (IObject* component, const Attributes& attributes) = 0;
	/** Inserts the child into the parent; the caller keeps its own reference. */
	virtual void addComponent (IObject* parent, IObject* child) = 0;
	virtual void createParameter (IObject* component, ParamElement& element, ComponentModel& model) = 0;
	virtual void componentScope (ComponentModelElement& element, bool entering) = 0;
	virtual void loopScope (ForeachElement& element, bool entering) = 0;

protected:
	~ComponentBuilderDelegate () = default;
};

class ComponentBuilder: public Object
{
public:
	DECLARE_CLASS (ComponentBuilder, Object)

	static constexpr int32_t kMaxNesting = 512;
	static constexpr int32_t kMaxSubstitutedLength = 1024;

	/** With the model (retained), or with an empty model of its own. */
	explicit ComponentBuilder (ComponentModel* model = nullptr);
	ComponentBuilder (const ComponentBuilder& other);
	~ComponentBuilder () override;
	Object* clone () const override { return new ComponentBuilder (*this); }

	/** Loads a file of the program's resources into the model. */
	bool loadModel (const String& path);
	bool loadModelFromUrl (IUrl& url);
	bool hasModel () const { return !model->hasNoChildren (); }
	ComponentModel& getModel () const { return *model; }

	/** Applies the named template and its bases to an existing component; false without such a template. */
	bool applyTemplates (IObject* parent, const char* templateName, ComponentBuilderDelegate& delegate);
	/** Applies one template: its parameter list's parameters, then its children. */
	bool applyTemplateElement (IObject* parent, ComponentModelElement& templateElement,
	                           ComponentBuilderDelegate& delegate);
	/** Builds what the children of element describe under parent. */
	void walk (IObject* parent, ComponentModelElement& element);
	/** A component of the element (the caller's reference), or null. */
	IObject* createComponent (IObject* parent, TemplateElement& element);
	/** The component's JSON data ("classdata" or its first zq:Data); true when some was read. */
	bool applyData (Attributes& attributes, TemplateElement& element);
	/** Walks the templates that the element's "template" names. */
	void applyTemplate (IObject* component, ComponentModelElement& element);
	void expandForeach (IObject* parent, ForeachElement& element);
	void expandForeachParam (IObject* parent, ForeachParamElement& element);
	/** Depth first below element, then in the template a zq:Component names. */
	ComponentElement* findComponent (const char* id, ComponentModelElement& element);
	/** Steps of a "/" path, from the template being applied. */
	ComponentElement* findComponentByPath (const String& path);
	/** text with the loop variables replaced, the innermost first. */
	String substituteVariables (const String& text) const;
	void createParameters (IObject* component, const ComponentModel::ElementList& params);

	/** Set: loops end after the current pass and zq:foreachparam does nothing. */
	void setStopped (bool state) { stopped = state; }

protected:
	struct LoopVariable
	{
		String name;
		String value;
	};

	bool stopped = false;
	AutoPtr<ComponentModel> model;
	ComponentBuilderDelegate* delegate = nullptr;
	ComponentModelElement* currentTemplate = nullptr;
	std::vector<LoopVariable*> variables;
	/** The templates being walked, outermost first. */
	std::vector<ComponentModelElement*> activeTemplates;
	int32_t nesting = 0;

	/** Component data parsed once per data element. */
	std::vector<std::pair<DataElement*, AutoPtr<Attributes>>> parsedData;
	AutoPtr<Attributes> lastFailedData;

	void removeVariable (LoopVariable* variable);
	DataElement* findDataElement (TemplateElement& element) const;
	bool parseData (Attributes& attributes, DataElement& data);
	/** The element's data (kept by the builder), or null when it has none or it is empty. */
	const Attributes* componentData (TemplateElement& element);
	const Attributes* temporaryData (AutoPtr<Attributes>& attributes);
	ComponentElement* findComponent (const char* id, ComponentModelElement& element,
	                                 std::vector<ComponentModelElement*>& visited);
};

#pragma once
// The builder that makes real objects: components of the classes templates
// name (through the extension table), universal components of a default
// class otherwise, and typed parameters from zq:Param elements, with their
// ranges, list items, formatters, curves and flags.

#include "client/ComponentBuilder.h"

class ClassRecord;
struct IParameter;

class UniversalComponentBuilder: public ComponentBuilder,
								 public ComponentBuilderDelegate
{
public:
	DECLARE_CLASS (UniversalComponentBuilder, ComponentBuilder)

	explicit UniversalComponentBuilder (ComponentModel* model = nullptr);
	UniversalComponentBuilder (const UniversalComponentBuilder& other) = default;
	Object* clone () const override { return new UniversalComponentBuilder (*this); }

	/** Fills the component from the named template and its bases; components
	    whose template names no usable class are of defaultClass. */
	bool buildFromTemplate (IObject* component, const char* templateName, const ClassRecord& defaultClass);
	bool applyTemplateElementWith (IObject* component, ComponentModelElement& templateElement,
	                               const ClassRecord& defaultClass);

	/** A new parameter of the element (one reference), or null. */
	static IParameter* createParameter (ParamElement& element, ComponentModel& model);

	/** Set: component classes may come from the plug-in manager. */
	void setPlugInsEnabled (bool state) { plugIns = state; }

	// ComponentBuilderDelegate
	IObject* createComponent (IObject* parent, TemplateElement& element, const ComponentNames& names,
	                          ComponentModel& model) override;
	void loadDefinition (IObject* component, const Attributes& attributes) override;
	void addComponent (IObject* parent, IObject* child) override;
	void createParameter (IObject* component, ParamElement& element, ComponentModel& model) override;
	void componentScope (ComponentModelElement& element, bool entering) override {}
	void loopScope (ForeachElement& element, bool entering) override {}

private:
	bool extensions = true;
	bool plugIns = false;
	const ClassRecord* defaultClass = nullptr;
};

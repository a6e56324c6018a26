#pragma once
// Mirrors values of the configuration registry in parameters, so that forms
// show and edit them: a parameter named section "." key takes the registry's
// value whenever the registry reports a change of it (without an update, so
// nothing goes back), and a change made through the parameter with an
// update is written into the registry. The text after the last "." is the
// key, everything before it the section.

#include "app/Component.h"

class ConfigurationComponent: public Component
{
public:
	DECLARE_CLASS (ConfigurationComponent, Component)

	ConfigurationComponent ();
	ConfigurationComponent (const ConfigurationComponent& prototype);
	~ConfigurationComponent () override;
	Object* clone () const override { return new ConfigurationComponent (*this); }

	/** The registry's "changed" (section, key) sets the mirrored parameter. */
	void notify (ISubject* subject, IMessage& message) override;
	/** Writes the value under the name's section and key: 1; 0 (nothing
	    written) for a name without ".". */
	tresult paramChanged (IParameter* param) override;
};

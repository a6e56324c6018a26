#pragma once
// The Q text of one Zelt EQ band. A shelving band shows its stored q on a
// linear scale (q · factor + offset), every other band twice the stored
// value; typed text goes the other way. The formatter watches the band's
// type parameter and redraws the q text when the band turns into or out of
// a shelf.

#include "storage/Formatter.h"

#include "core/object/IObserver.h"

#include <vector>

struct IParameter;

class EqQFormatter: public Formatter,
					public IObserver
{
public:
	static constexpr float kOffset = -3.947368621826172f;
	static constexpr float kFactor = 23.157894134521484f;

	/** Neither parameter is counted; the formatter observes the type
	    parameter until it is destroyed or the parameter goes. */
	EqQFormatter (IParameter* typeParam, IParameter* qParam);
	~EqQFormatter ();

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Formatter)

	/** Appends the q in the band's form with two decimals. */
	bool print (String& text, const Variant& value) const override;
	/** False when the text holds no number. */
	bool scan (Variant& value, const String& text) const override;

	void notify (ISubject* subject, IMessage& message) override;

	/** Reads whether the band's type is a shelf (its list text contains
	    "shelf" in any case), then has every display of q redrawn. */
	void updateShelfState ();
	bool isShelf () const { return !notShelf; }

private:
	IParameter* typeParam;
	IParameter* qParam;
	bool notShelf = false;
	std::vector<ISubject*> subjects;
};

#pragma once
// The graphic EQ block: tells its views "bandsChanged" whenever one of its
// band parameters (tags 0 to 30) changes. Made by its class record only.

#include "client/RemoteComponent.h"

class GEQComponent: public RemoteComponent
{
public:
	DECLARE_CLASS (GEQComponent, RemoteComponent)

	static const CString kBandsChanged;
	static constexpr uint32_t kLastBandTag = 30;

	explicit GEQComponent (const String& name = String ())
	: RemoteComponent (name)
	{}
	GEQComponent (const GEQComponent& other) = default;
	Object* clone () const override { return new GEQComponent (*this); }

	/** Every parameter reports its changes here, then the base part runs. */
	tresult initialize (IUnknown* context) override;
	/** "changed" from a band parameter becomes "bandsChanged"; the rest is ignored. */
	void notify (ISubject* subject, IMessage& message) override;

	IParameter* getBandParam (uint32_t tag) { return getParams ().byTag (tag); }
};

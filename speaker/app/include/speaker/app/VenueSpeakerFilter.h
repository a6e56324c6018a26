#pragma once
// The speaker list's filter of a venue: a speaker is offered only while it
// may be placed (not a linked slave) and no room of the venue holds it.

#include "client/NetworkItem.h"

class Venue;

class VenueSpeakerFilter: public NetworkItemFilter
{
public:
	DECLARE_CLASS (VenueSpeakerFilter, NetworkItemFilter)

	explicit VenueSpeakerFilter (Venue* venue = nullptr)
	: venue (venue)
	{}

	/** Whether the list shows the item. */
	bool accepts (IUnknown* item);
	void setVenue (Venue* newVenue) { venue = newVenue; }
	Venue* getVenue () const { return venue; }

	// NetworkItemFilter
	bool matches (IUnknown* object) override { return accepts (object); }

private:
	Venue* venue; ///< not counted: the venue outlives its filter's use
};

#pragma once
// Presents a unit formatter as an IFormatter, with the plain range that its
// range labels compare against (0..1 until setRange).

#include "storage/Formatter.h"
#include "storage/UnitFormatter.h"

#include <memory>

class UnitFormatterAdapter: public Formatter,
							public IFormatterRange
{
public:
	/** The unit formatter is not owned: its registry keeps it until exit. */
	explicit UnitFormatterAdapter (const UnitFormatter& unit);
	/** Owns a unit formatter that no registry keeps. */
	explicit UnitFormatterAdapter (std::unique_ptr<UnitFormatter> own);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Formatter)

	bool print (String& text, const Variant& value) const override;
	bool scan (Variant& value, const String& text) const override;
	void setRange (const Variant& min, const Variant& max) override;

	const UnitFormatter& getUnitFormatter () const { return unit; }
	const float* getRange () const { return range; }

private:
	std::unique_ptr<UnitFormatter> owned; ///< before unit, which may refer to it
	const UnitFormatter& unit;
	float range[2] = {0.f, 1.f};
};

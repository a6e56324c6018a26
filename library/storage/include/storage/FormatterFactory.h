#pragma once
// Formatters made by name: factories register under a name while the program
// loads; a name no factory answers falls back to the unit formatters, which
// are then presented through a UnitFormatterAdapter.

#include "core/values/CString.h"
#include "storage/Formatter.h"

class UnitFormatter;

class FormatterFactory
{
public:
	/** Stores the name (static text) and appends the factory to the list. */
	explicit FormatterFactory (const char* name);
	virtual ~FormatterFactory () = default;
	FormatterFactory (const FormatterFactory&) = delete;
	FormatterFactory& operator= (const FormatterFactory&) = delete;

	/** A new formatter with one reference for the caller. */
	virtual Formatter* create () const = 0;
	const char* getName () const { return name; }

	/** The first factory of the name (byte for byte), else a new adapter of the
	    unit formatter of the name; null when neither exists. One reference. */
	static IFormatter* createFormatter (const CString& name);

	/** A new adapter (one reference) of the unit formatter, or of "int" / "float". */
	static IFormatter* createUnitAdapter (UnitFormatter& unit);
	static IFormatter* createIntAdapter ();
	static IFormatter* createFloatAdapter ();

private:
	const char* name;
};

/** A factory of one Formatter class made with its default constructor. */
template<class T>
class FormatterFactoryOf: public FormatterFactory
{
public:
	using FormatterFactory::FormatterFactory;
	Formatter* create () const override { return new T; }
};

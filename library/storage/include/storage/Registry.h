#pragma once
// The configuration registry: one process-wide store of values addressed by
// a section name and a key, which any part of the program sets, reads and
// observes. Observers hear "changed" (section, key) on every setValue.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"

class String;
class XmlSettings;
class Attributes;

struct IRegistry: IUnknown
{
	virtual void setValue (const CString& section, const CString& key, const Variant& value) = 0;
	/** Clears out, then fills it; false when the key is not found. */
	virtual bool getValue (Variant& out, const CString& section, const CString& key) = 0;

	static constexpr UID kIID {0x109CF9C7, 0x202C, 0x4D43, 0xB1, 0x27, 0xE9, 0xB9, 0x96, 0x05, 0x37, 0x45};

protected:
	~IRegistry () = default;
};

class Registry: public Object,
				public IRegistry
{
	DECLARE_CLASS (Registry, Object)

public:
	static const CString kChanged;   ///< "changed" (section, key)
	static const CString kDestroyed; ///< "destroyed"

	Registry ();
	/** A registry with a store of its own, holding copies of the other's values. */
	Registry (const Registry& other);
	Registry& operator= (const Registry&) = delete;
	~Registry () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** The process's registry, made on first use and kept until exit. */
	static Registry& getGlobal ();
	/** The same registry, by the name other layers call it. */
	static Registry& instance () { return getGlobal (); }
	/** The process's registry when it exists (no reference), else null. */
	static Registry* peekGlobal ();

	// IRegistry
	/** Stores a clone of the value and signals "changed", also for an unchanged value. */
	void setValue (const CString& section, const CString& key, const Variant& value) override;
	bool getValue (Variant& out, const CString& section, const CString& key) override;

	/** Stores the value only when the key is missing; no signal. */
	void setDefaultValue (const CString& section, const CString& key, const Variant& value);
	void setDefaultValue (const CString& section, const CString& key, int32_t value);
	void setDefaultValue (const CString& section, const CString& key, uint32_t value);
	void setDefaultValue (const CString& section, const CString& key, double value);
	void setDefaultValue (const CString& section, const CString& key, const String& value);

	/** Typed reads: found or not; out stays unchanged when not found. */
	bool getValue (int32_t& out, const CString& section, const CString& key);
	bool getValue (bool& out, const CString& section, const CString& key);
	bool getValue (double& out, const CString& section, const CString& key);
	bool getValue (String& out, const CString& section, const CString& key);

	Object* clone () const override { return new Registry (*this); }
	/** "getValue" (section, key): the value, or nothing when it is not found. */
	bool invokeMethod (Variant& result, IMessage& message) override;

private:
	XmlSettings* store;

	static Registry* global;

	Attributes& valuesOf (const CString& section);
};

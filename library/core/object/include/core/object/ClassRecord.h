#pragma once
// The static record of one class derived from Object: its name, parent,
// create function, archive name, scripting tables, class id and attributes.
// A record that is not hidden enters the class registry when it is built.

#include "core/object/ITypeInfo.h"

#include <cstdint>

class Object;
class Variant;

class ClassRecord: public ITypeInfo
{
public:
	using CreateFunction = Object* (*)();

	/** A scripting method: name, argument text, result type text (or null). */
	struct MethodRow
	{
		const char* name;
		const char* arguments;
		const char* resultType;
	};
	/** A scripting property: name, type code (0 when not given), type name (or null). */
	struct PropertyRow
	{
		const char* name;
		int32_t typeCode;
		const char* typeName;
	};
	struct Attribute
	{
		enum Kind : uint32_t
		{
			kInteger = 0,
			kString = 1
		};
		uint32_t kind = kInteger;
		const char* key = nullptr;
		int32_t intValue = 0;
		const char* text = nullptr;
	};
	static constexpr int32_t kMaxAttributes = 8;

	/** Fills the record; unless hidden, registers it with the runtime's registry. */
	ClassRecord (const ClassRecord* parent, const char* className, CreateFunction createFunction,
	             const char* persistentName = nullptr, bool hidden = false);
	ClassRecord (const ClassRecord&) = delete;
	ClassRecord& operator= (const ClassRecord&) = delete;

	void setMethodTable (const MethodRow* table) { methodTable = table; }
	void setPropertyTable (const PropertyRow* table) { propertyTable = table; }
	void setClassUID (UIDRef uid) { classUID = uid; }
	/** From braced text; false (id unchanged) when it does not read. */
	bool setClassUID (const char* bracedText);
	void setCategory (const char* text) { category = text; }
	void setDescription (const char* text) { description = text; }
	void setFlags (uint32_t value) { storedFlags = value; }
	void setPersistentName (const char* name) { persistentName = name; }

	/** Appends an attribute; false (and nothing written) when all eight are used. */
	bool addAttribute (const char* key, int32_t value);
	bool addAttribute (const char* key, const char* text);
	/** Removes the first attribute with an equal key; false when there is none. */
	bool removeAttribute (const char* key);
	int32_t getAttributeCount () const { return attributeCount; }
	/** The key, or null outside 0..count-1. */
	const char* getAttributeKey (int32_t index) const;
	/** An integer, or a held string of the text; false outside 0..count-1. */
	bool getAttributeValue (int32_t index, Variant& value) const;

	/** A new instance with one reference, or null without create function. */
	Object* createInstance () const { return createFunction ? createFunction () : nullptr; }
	bool equals (const ClassRecord& other) const { return this == &other; }
	/** True for this record and each of its ancestors. */
	bool inherits (const ClassRecord& other) const;
	bool isRegistered () const;

	const ClassRecord* getParent () const { return parent; }
	const char* getClassName () const { return className; }
	CreateFunction getCreateFunction () const { return createFunction; }
	const MethodRow* getMethods () const { return methodTable; }
	const PropertyRow* getProperties () const { return propertyTable; }
	const char* getCategory () const { return category; }
	const char* getDescription () const { return description; }
	uint32_t getStoredFlags () const { return storedFlags; }

	// ITypeInfo; a record is static: retain and release do nothing.
	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	const ITypeInfo* getParentType () const override { return parent; }
	uint32_t getFlags () const override;
	/** The persistent name, else the class name. */
	const char* getPersistentName () const override { return persistentName ? persistentName : className; }
	UIDRef getClassUID () const override { return classUID; }
	const void* getMethodTable () const override { return methodTable; }
	const void* getPropertyTable () const override { return propertyTable; }
	const void* getModule () const override;
	IObject* newInstance () const override;

private:
	const ClassRecord* parent;
	CreateFunction createFunction;
	const char* className;
	const char* persistentName;
	const MethodRow* methodTable = nullptr;
	const PropertyRow* propertyTable = nullptr;
	const char* category = nullptr;
	const char* description = nullptr;
	UID classUID;
	uint32_t storedFlags = 0;
	Attribute attributes[kMaxAttributes];
	int32_t attributeCount = 0;
};

/** Declares the class record of a class and its three class operations. */
#define DECLARE_CLASS(ClassName, ParentName)                                                                           \
public:                                                                                                                \
	static ClassRecord classRecord;                                                                                    \
	const ClassRecord& getClassRecord () const override                                                                \
	{                                                                                                                  \
		return classRecord;                                                                                            \
	}                                                                                                                  \
	bool isClass (const ClassRecord& record) const override                                                            \
	{                                                                                                                  \
		return classRecord.equals (record);                                                                            \
	}                                                                                                                  \
	bool canCast (const ClassRecord& record) const override                                                            \
	{                                                                                                                  \
		return classRecord.inherits (record);                                                                          \
	}

/** Defines the record; create is a create function or nullptr. */
#define DEFINE_CLASS_RECORD(ClassName, ParentName, name, create, persistent, hidden)                                   \
	ClassRecord ClassName::classRecord (&ParentName::classRecord, name, create, persistent, hidden)

#define CLASS_CREATE_FUNCTION(ClassName) ([] () -> Object* { return new ClassName; })

/** A class that archives, skins or the device client create by name. */
#define DEFINE_CLASS(ClassName, ParentName, name)                                                                      \
	DEFINE_CLASS_RECORD (ClassName, ParentName, name, CLASS_CREATE_FUNCTION (ClassName), nullptr, false)
/** The same, stored by archives under another name. */
#define DEFINE_CLASS_PERSISTENT(ClassName, ParentName, name, persistent)                                               \
	DEFINE_CLASS_RECORD (ClassName, ParentName, name, CLASS_CREATE_FUNCTION (ClassName), persistent, false)
/** A class that cannot be found or created by name. */
#define DEFINE_CLASS_HIDDEN(ClassName, ParentName, name)                                                               \
	DEFINE_CLASS_RECORD (ClassName, ParentName, name, CLASS_CREATE_FUNCTION (ClassName), nullptr, true)
/** An abstract class: no create function, not registered. */
#define DEFINE_CLASS_ABSTRACT(ClassName, ParentName, name)                                                             \
	DEFINE_CLASS_RECORD (ClassName, ParentName, name, nullptr, nullptr, true)

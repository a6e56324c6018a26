#pragma once
// The one runtime of the class library: the class registry, the start-up
// initializers and exit terminators by level, the objects kept until
// shutdown or exit, and late destruction through the main loop.

#include "core/object/ClassRegistry.h"
#include "core/object/Object.h"
#include "core/portable/LinkedList.h"

#include <cstdint>

/** A start-up step; false ends start-up. Built as a static, it registers itself. */
struct Initializer
{
	using Function = bool (*) ();
	Initializer (Function function, const char* name, int32_t level);

	Function function;
	int32_t level;
	const char* name; ///< for diagnostics only
};

/** An exit step. Built as a static, it registers itself. */
struct Terminator
{
	using Function = void (*) ();
	Terminator (Function function, int32_t level);

	Function function;
	int32_t level;
};

class ClassFactory;
struct IClassFilter;

class BaseRuntime
{
public:
	/** The runtime, made on first use (before main, by the first registration). */
	static BaseRuntime& instance ();
	/** Releases everything kept and frees the runtime; runs once, at exit. */
	static void destroy ();

	/** A runtime of its own (tests); the process's one is instance(). */
	BaseRuntime ();
	~BaseRuntime ();
	BaseRuntime (const BaseRuntime&) = delete;
	BaseRuntime& operator= (const BaseRuntime&) = delete;

	ClassRegistry& getClassRegistry () { return classRegistry; }

	/** Inserts after every entry of the same or a lower level. */
	void addInitializer (Initializer::Function function, const char* name, int32_t level);
	void addTerminator (Terminator::Function function, int32_t level);

	/** Runs the pending initializers by level; the first false stops start-up
	    and leaves the pending list whole. */
	bool runInitializers ();
	/** Runs the pending initializers below the level, each taken from the list. */
	bool runInitializers (int32_t upTo);
	/** Runs every terminator from the highest level down, releases what was
	    kept until shutdown and makes the lists pending again. */
	void runTerminators ();
	/** Runs the pending terminators of the level and above. */
	void runTerminators (int32_t downTo);

	/** Takes over the caller's reference until shutdown, or until exit when
	    forever is set or start-up has not begun. */
	void keepUntilExit (Object* object, bool forever = false);
	/** Gives up the caller's reference from the main loop instead of now. */
	void deferDestruction (Object* object);

	/** Registers each registered class with a class id whose category names
	    the vendor ("Vyr" for null) with the factory, as the filter lets it;
	    true when one was published. Defined with the class factory. */
	bool publishNativeClasses (ClassFactory& factory, const char* vendor = nullptr, IClassFilter* filter = nullptr);
	/** Registers the record with the factory, whatever its vendor and id. */
	bool publishClass (ClassFactory& factory, const ClassRecord& record);

	bool isStarted () const { return started; }
	int32_t countPendingInitializers () const;
	int32_t countPendingTerminators () const;

private:
	struct InitEntry
	{
		Initializer::Function function = nullptr;
		int32_t level = 0;
		const char* name = nullptr;
		bool operator== (const InitEntry& o) const { return function == o.function && level == o.level; }
	};
	struct TermEntry
	{
		Terminator::Function function = nullptr;
		int32_t level = 0;
		bool operator== (const TermEntry& o) const { return function == o.function && level == o.level; }
	};

	Core::LinkedList<Object*> keptForever;
	Core::LinkedList<Object*> keptUntilShutdown;
	Object destructionObserver;
	ClassRegistry classRegistry;
	Core::LinkedList<InitEntry> pendingInitializers;
	Core::LinkedList<InitEntry> doneInitializers;
	Core::LinkedList<TermEntry> pendingTerminators;
	Core::LinkedList<TermEntry> doneTerminators;
	bool started = false;

	static void releaseAll (Core::LinkedList<Object*>& list);
	template<class Entry>
	static void insertByLevel (Core::LinkedList<Entry>& list, const Entry& entry);
	template<class Entry>
	static void moveAll (Core::LinkedList<Entry>& from, Core::LinkedList<Entry>& to);
};

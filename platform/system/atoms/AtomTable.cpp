#include "platform/system/AtomTable.h"
#include "platform/system/SignalHandler.h"
#include "base/SingleInterfaceObject.h"

#include "core/values/CString.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace {

/** The subject of one name. Its observers live in the signal handler like
    those of every other subject. */
class Atom final: public SingleInterfaceObject<ISubject>
{
public:
	void addObserver (IObserver* observer) override { GetSignalHandler ()->addObserver (this, observer); }
	void removeObserver (IObserver* observer) override { GetSignalHandler ()->removeObserver (this, observer); }
	void signal (IMessage& message) override { GetSignalHandler ()->signal (this, message); }
	void deferSignal (IMessage* message) override { GetSignalHandler ()->deferSignal (this, message); }
};

class AtomTable final: public IAtomTable
{
public:
	IUnknown* getAtom (const CString& name) override
	{
		requests++;
		if (refusing)
			return nullptr;
		std::lock_guard<std::mutex> guard (lock);
		// The table keeps one reference of every atom for the process's life.
		Atom*& atom = atoms[std::string (name.str ())];
		if (atom == nullptr)
			atom = new Atom;
		atom->retain ();
		return atom;
	}

	void setRefusing (bool state) override { refusing = state; }
	int32_t getRequestCount () override { return requests; }

private:
	std::mutex lock;
	std::map<std::string, Atom*> atoms;
	std::atomic<bool> refusing {false};
	std::atomic<int32_t> requests {0};
};

} // namespace

IAtomTable* GetAtomTable ()
{
	static AtomTable* table = new AtomTable;
	return table;
}

/*
 * Collects quit notices in the order they arrive, repeats included, until reset clears them; no
 * script is run or stopped here.
 */
#include "platform/system/ScriptingManager.h"

namespace {

class ScriptingManager final: public IScriptingManager
{
public:
	void applicationQuits (int32_t notice) override { notices.push_back (notice); }
	const std::vector<int32_t>& getQuitNotices () const override { return notices; }
	void reset () override { notices.clear (); }

private:
	std::vector<int32_t> notices;
};

} // namespace

IScriptingManager* GetScriptingManager ()
{
	static ScriptingManager* manager = new ScriptingManager;
	return manager;
}

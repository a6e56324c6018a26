#pragma once
// What the base-n encoder and decoder share: the coding and the interface
// frame. Both work one block per transform call and keep a partly filled
// block across begin, so each object is meant for one conversion.

#include "streams/BaseNCoding.h"
#include "text/streams/IDataTransformer.h"
#include "core/portable/RefCounted.h"

class BaseNTransformer: public RefCounted,
						public IDataTransformer
{
public:
	static constexpr int32_t kBufferSize = 16384;

	explicit BaseNTransformer (const BaseNCoding& coding)
	: coding (coding)
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	void getBufferSizes (int32_t& inputSize, int32_t& outputSize) override;
	tresult begin (int32_t inputSize, int32_t outputSize) override { return kResultOk; }
	void end () override {}
	void reset () override {}

protected:
	const BaseNCoding& coding;
};

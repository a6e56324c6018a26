// The class records of the parameter and curve classes, built in this order
// while the program loads. The parameters are created by name and by class
// id; the curves take part in class tests and cloning but are made by name
// only through the parameter curve registry.

#include "params/ConcaveCurve.h"
#include "params/ConvexCurve.h"
#include "params/FloatParam.h"
#include "params/IntParam.h"
#include "params/InterpolatorCurve.h"
#include "params/StringParam.h"

DEFINE_CLASS (StringParam, Parameter, "StringParam");
DEFINE_CLASS (FloatParam, Parameter, "FloatParam");
DEFINE_CLASS (IntParam, Parameter, "IntParam");
DEFINE_CLASS (Parameter, Object, "Parameter");
DEFINE_CLASS_ABSTRACT (ParamCurve, Object, "ParamCurve");
DEFINE_CLASS_HIDDEN (ConcaveCurve, ParamCurve, "ConcaveCurve");
DEFINE_CLASS_HIDDEN (ConvexCurve, ParamCurve, "ConvexCurve");
DEFINE_CLASS_HIDDEN (InterpolatorCurve, ParamCurve, "InterpolatorCurve");

namespace {

// Runs after the records above: statics of one file are built in order.
const bool classIdsSet = [] {
	StringParam::classRecord.setClassUID (StringParam::kClassUID);
	FloatParam::classRecord.setClassUID (FloatParam::kClassUID);
	IntParam::classRecord.setClassUID (IntParam::kClassUID);
	Parameter::classRecord.setClassUID (Parameter::kClassUID);
	return true;
}();

} // namespace

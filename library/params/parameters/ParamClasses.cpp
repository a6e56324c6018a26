// The class records of the parameter and curve classes, built in this order
// while the program loads. The parameters are created by name and by class
// id; the curves take part in class tests and cloning but are made by name
// only through the parameter curve registry.

#include "params/ColorParam.h"
#include "params/CommandParam.h"
#include "params/ConcaveCurve.h"
#include "params/ConvexCurve.h"
#include "params/FloatParam.h"
#include "params/ImageProvider.h"
#include "params/IntParam.h"
#include "params/InterpolatorCurve.h"
#include "params/ListParam.h"
#include "params/MenuParam.h"
#include "params/PaletteParam.h"
#include "params/ScrollParam.h"
#include "params/StringParam.h"

DEFINE_CLASS (CommandParam, Parameter, "CommandParam");
DEFINE_CLASS (ScrollParam, IntParam, "ScrollParam");
DEFINE_CLASS (ColorParam, Parameter, "ColorParam");
DEFINE_CLASS (ImageProvider, Parameter, "ImageProvider");
DEFINE_CLASS (ListParam, IntParam, "ListParam");
DEFINE_CLASS (MenuParam, ListParam, "MenuParam");
DEFINE_CLASS (PaletteParam, ListParam, "PaletteParam");
DEFINE_CLASS (StringParam, Parameter, "StringParam");
DEFINE_CLASS (FloatParam, Parameter, "FloatParam");
DEFINE_CLASS (IntParam, Parameter, "IntParam");
DEFINE_CLASS (Parameter, Object, "Parameter");
DEFINE_CLASS_ABSTRACT (ParamCurve, Object, "ParamCurve");
DEFINE_CLASS_HIDDEN (ConcaveCurve, ParamCurve, "ConcaveCurve");
DEFINE_CLASS_HIDDEN (ConvexCurve, ParamCurve, "ConvexCurve");
DEFINE_CLASS_HIDDEN (InterpolatorCurve, ParamCurve, "InterpolatorCurve");

namespace {

// The scripting type descriptions: method names, and argument texts where
// the methods have them.
const ClassRecord::MethodRow kParameterMethods[] = {
	{"setValue", nullptr, nullptr},      {"fromString", nullptr, nullptr},   {"setNormalized", nullptr, nullptr},
	{"getNormalized", nullptr, nullptr}, {"setFormatter", nullptr, nullptr}, {"setCurve", nullptr, nullptr},
	{"isType", nullptr, nullptr},        {nullptr, nullptr, nullptr}};
const ClassRecord::MethodRow kListParamMethods[] = {
	{"appendString", nullptr, nullptr}, {"appendValue", nullptr, nullptr},      {"removeAll", nullptr, nullptr},
	{"getValueAt", nullptr, nullptr},   {"getSelectedValue", nullptr, nullptr}, {"selectValue", nullptr, nullptr},
	{nullptr, nullptr, nullptr}};
const ClassRecord::MethodRow kImageProviderMethods[] = {{"setImage", "image, update", nullptr},
                                                        {nullptr, nullptr, nullptr}};

// Runs after the records above: statics of one file are built in order.
const bool recordsCompleted = [] {
	CommandParam::classRecord.setClassUID (CommandParam::kClassUID);
	ScrollParam::classRecord.setClassUID (ScrollParam::kClassUID);
	ColorParam::classRecord.setClassUID (ColorParam::kClassUID);
	ImageProvider::classRecord.setClassUID (ImageProvider::kClassUID);
	ImageProvider::classRecord.setMethodTable (kImageProviderMethods);
	ListParam::classRecord.setClassUID (ListParam::kClassUID);
	ListParam::classRecord.setMethodTable (kListParamMethods);
	MenuParam::classRecord.setClassUID (MenuParam::kClassUID);
	PaletteParam::classRecord.setClassUID (PaletteParam::kClassUID);
	StringParam::classRecord.setClassUID (StringParam::kClassUID);
	FloatParam::classRecord.setClassUID (FloatParam::kClassUID);
	IntParam::classRecord.setClassUID (IntParam::kClassUID);
	Parameter::classRecord.setClassUID (Parameter::kClassUID);
	Parameter::classRecord.setMethodTable (kParameterMethods);
	return true;
}();

} // namespace

// The class records of the attribute classes, built in this order while the
// program loads: the filter (hidden), the queue, the attribute, the list and
// the self-archiving list. Every other one is created by name.

#include "storage/AttributeFilter.h"
#include "storage/AttributeQueue.h"
#include "storage/Attributes.h"
#include "storage/PersistentAttributes.h"

DEFINE_CLASS_HIDDEN (AttributeFilter, Object, "AttributeFilter");
DEFINE_CLASS (AttributeQueue, Container, "AttributeQueue");
DEFINE_CLASS (Attribute, Object, "Attribute");
DEFINE_CLASS (Attributes, Object, "Attributes");
DEFINE_CLASS (PersistentAttributes, Attributes, "PersistentAttributes");

namespace {

const ClassRecord::MethodRow attributesMethods[] = {
	{"countAttributes", nullptr, nullptr},     {"getAttributeName", "index", "string"},
	{"getAttributeValue", "index", "Variant"}, {"getAttribute", "name", "Variant"},
	{"setAttribute", "name, value", "bool"},   {nullptr, nullptr, nullptr},
};

// Runs after the records above: statics of one file are built in order.
const bool recordsCompleted = [] {
	AttributeQueue::classRecord.setClassUID (AttributeQueue::kClassUID);
	AttributeQueue::classRecord.setCategory ("System");
	Attributes::classRecord.setClassUID (Attributes::kClassUID);
	Attributes::classRecord.setCategory ("System");
	Attributes::classRecord.setMethodTable (attributesMethods);
	PersistentAttributes::classRecord.setClassUID (PersistentAttributes::kClassUID);
	PersistentAttributes::classRecord.setCategory ("System");
	return true;
}();

} // namespace

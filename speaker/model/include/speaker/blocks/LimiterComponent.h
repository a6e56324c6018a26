#pragma once
// The limiter and the multi-band limiter blocks: remote components that add
// only their class, and ignore what their parameters tell them.

#include "client/RemoteComponent.h"

class LimiterComponent: public RemoteComponent
{
public:
	DECLARE_CLASS (LimiterComponent, RemoteComponent)

	explicit LimiterComponent (const String& name = String ())
	: RemoteComponent (name)
	{}
	LimiterComponent (const LimiterComponent& other) = default;
	Object* clone () const override { return new LimiterComponent (*this); }
	void notify (ISubject*, IMessage&) override {}
};

class MultiLimiterComponent: public RemoteComponent
{
public:
	DECLARE_CLASS (MultiLimiterComponent, RemoteComponent)

	explicit MultiLimiterComponent (const String& name = String ())
	: RemoteComponent (name)
	{}
	MultiLimiterComponent (const MultiLimiterComponent& other) = default;
	Object* clone () const override { return new MultiLimiterComponent (*this); }
	void notify (ISubject*, IMessage&) override {}
};

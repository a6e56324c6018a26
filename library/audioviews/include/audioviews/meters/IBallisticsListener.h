#pragma once
// Told by meter ballistics after every change of the level it drives.

struct IParameter;

struct IBallisticsListener
{
	virtual void levelChanged (IParameter* levelParam) = 0;

protected:
	~IBallisticsListener () = default;
};

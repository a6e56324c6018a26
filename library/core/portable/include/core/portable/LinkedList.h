#pragma once
// Doubly linked list of values. It keeps no count: counting and indexing walk
// the nodes. One iterator may register with the list so that removing the
// node it stands on moves it along instead of leaving it dangling.

#include "core/portable/CoreMemory.h"

#include <cstdint>
#include <new>
#include <utility>

namespace Core {

template<class T>
class LinkedList
{
public:
	struct Node
	{
		T value;
		Node* next = nullptr;
		Node* previous = nullptr;
	};

	/** Position of an iterator that the list keeps up to date. */
	struct RegisteredIterator
	{
		Node* current = nullptr;
	};

	LinkedList () = default;
	LinkedList (const LinkedList&) = delete;
	LinkedList& operator= (const LinkedList&) = delete;
	virtual ~LinkedList () { removeAll (); }

	Node* getHead () const { return head; }
	Node* getTail () const { return tail; }
	bool isEmpty () const { return head == nullptr; }

	void registerIterator (RegisteredIterator* iterator) { registered = iterator; }
	void unregisterIterator (RegisteredIterator* iterator)
	{
		if (registered == iterator)
			registered = nullptr;
	}

	/** Appends after the tail; false when memory is short. */
	bool append (const T& value)
	{
		Node* node = makeNode (value);
		if (node == nullptr)
			return false;
		node->previous = tail;
		if (tail)
			tail->next = node;
		else
			head = node;
		tail = node;
		return true;
	}

	/** Links a new node in front of the head. */
	bool prepend (const T& value) { return head ? insertBefore (head, value) : append (value); }

	/** Links a new node before an existing one. */
	bool insertBefore (Node* before, const T& value)
	{
		if (before == nullptr)
			return append (value);
		Node* node = makeNode (value);
		if (node == nullptr)
			return false;
		node->next = before;
		node->previous = before->previous;
		if (before->previous)
			before->previous->next = node;
		else
			head = node;
		before->previous = node;
		return true;
	}

	/** Unlinks and frees the first node holding value. */
	bool removeValue (const T& value)
	{
		Node* node = findNode (value);
		if (node == nullptr)
			return false;
		removeNode (node);
		return true;
	}

	/** Unlinks and frees a node of this list. */
	void removeNode (Node* node)
	{
		if (registered && registered->current == node)
			registered->current = node->next;
		if (node->previous)
			node->previous->next = node->next;
		else
			head = node->next;
		if (node->next)
			node->next->previous = node->previous;
		else
			tail = node->previous;
		freeNode (node);
	}

	/** Frees every node; a registered iterator ends. */
	void removeAll ()
	{
		Node* node = head;
		while (node)
		{
			Node* next = node->next;
			freeNode (node);
			node = next;
		}
		head = tail = nullptr;
		if (registered)
			registered->current = nullptr;
	}

	int32_t count () const
	{
		int32_t n = 0;
		for (Node* node = head; node; node = node->next)
			n++;
		return n;
	}

	/** The value at index, or the default value. */
	T at (int32_t index) const
	{
		for (Node* node = head; node; node = node->next)
			if (index-- == 0)
				return node->value;
		return T ();
	}

	Node* findNode (const T& value) const
	{
		for (Node* node = head; node; node = node->next)
			if (node->value == value)
				return node;
		return nullptr;
	}

	bool contains (const T& value) const { return findNode (value) != nullptr; }

	int32_t indexOf (const T& value) const
	{
		int32_t index = 0;
		for (Node* node = head; node; node = node->next, index++)
			if (node->value == value)
				return index;
		return -1;
	}

	class ConstIterator
	{
	public:
		explicit ConstIterator (Node* n)
		: node (n)
		{}
		const T& operator* () const { return node->value; }
		ConstIterator& operator++ ()
		{
			node = node->next;
			return *this;
		}
		bool operator!= (const ConstIterator& o) const { return node != o.node; }

	private:
		Node* node;
	};
	ConstIterator begin () const { return ConstIterator (head); }
	ConstIterator end () const { return ConstIterator (nullptr); }

private:
	Node* head = nullptr;
	Node* tail = nullptr;
	RegisteredIterator* registered = nullptr;

	static Node* makeNode (const T& value)
	{
		void* block = memAlloc (sizeof (Node));
		return block ? new (block) Node {value} : nullptr;
	}

	static void freeNode (Node* node)
	{
		node->~Node ();
		memFree (node);
	}
};

} // namespace Core

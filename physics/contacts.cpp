// Contacts in visible terms: the hidden back side of a two-sided chain or edge stands for its
// visible fixture, and the twin contacts of the two sides with one fixture count once.
#include <functional>

#include "physics/physics.h"

namespace physics {

namespace {

// The visible child of a fixture's child: a back side's chain is the visible one reversed.
int32 VisibleChildIndex(const b2Fixture* fixture, int32 child) {
    if (!IsBackSide(fixture)) {
        return child;
    }
    return fixture->GetShape()->GetChildCount() - 1 - child;
}

}  // namespace

b2Fixture* FixtureA(const b2Contact* contact) {
    return VisibleFixture(const_cast<b2Contact*>(contact)->GetFixtureA());
}

b2Fixture* FixtureB(const b2Contact* contact) {
    return VisibleFixture(const_cast<b2Contact*>(contact)->GetFixtureB());
}

int32 ChildIndexA(const b2Contact* contact) {
    return VisibleChildIndex(contact->GetFixtureA(), contact->GetChildIndexA());
}

int32 ChildIndexB(const b2Contact* contact) {
    return VisibleChildIndex(contact->GetFixtureB(), contact->GetChildIndexB());
}

bool VisibleContactPairs::Side::operator<(const Side& other) const {
    if (fixture != other.fixture) {
        return std::less<const b2Fixture*>()(fixture, other.fixture);
    }
    return child < other.child;
}

// The two sides in a fixed order: the library may list the twin contacts' fixtures either way
// round.
VisibleContactPairs::Key VisibleContactPairs::KeyOf(const b2Contact* contact) {
    Side a{FixtureA(contact), ChildIndexA(contact)};
    Side b{FixtureB(contact), ChildIndexB(contact)};
    if (b < a) {
        return {b, a};
    }
    return {a, b};
}

size_t VisibleContactPairs::KeyHash::operator()(const Key& key) const {
    size_t hash = std::hash<const b2Fixture*>()(key.first.fixture);
    for (const size_t part :
         {std::hash<int32>()(key.first.child), std::hash<const b2Fixture*>()(key.second.fixture),
          std::hash<int32>()(key.second.child)}) {
        hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return hash;
}

bool VisibleContactPairs::Begin(const b2Contact* contact) {
    return ++m_touching[KeyOf(contact)] == 1;
}

bool VisibleContactPairs::End(const b2Contact* contact) {
    auto it = m_touching.find(KeyOf(contact));
    if (it == m_touching.end()) {
        return false;  // began before this record was kept
    }
    if (--it->second > 0) {
        return false;
    }
    m_touching.erase(it);
    return true;
}

}  // namespace physics

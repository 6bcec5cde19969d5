// Tavrin_Def.h - the definition record shared by the similarity library, the
// knowledge-base library and every host.
//
// The layout of S_DEF and S_DEF_NODE is a binary format: records cross the
// boundary between the knowledge-base library and the similarity library in
// both directions, and hosts hold them by the size declared here. Field order,
// widths and packing therefore cannot move; the static_asserts below pin them.
#ifndef TAVRIN_DEF_H_
#define TAVRIN_DEF_H_

#include <cstddef>
#include <cstdint>

// Entry numbers and entry counts are unsigned 32-bit integers. On Windows the
// exported signatures spell them `unsigned long` (32-bit there), which keeps
// the decorated names hosts link against; elsewhere `unsigned long` is 64-bit,
// so a fixed-width type stands in.
#if defined(_WIN32)
typedef unsigned long TAVRIN_ULONG;
#else
typedef std::uint32_t TAVRIN_ULONG;
#endif
static_assert(sizeof(TAVRIN_ULONG) == 4, "entry numbers are 32-bit");

// Role code of a node that hangs under its parent without a role (always so
// for the root). Shares the 16-bit code space of sememes and roles.
#define ROLE_NONE ((unsigned short)0xFFFF)
// Node index meaning "no node": the root's Parent, a leaf's FirstChild, an
// absent Link.
#define NODE_NONE ((unsigned char)0xFF)
// Ends a hypernym path written by CTAVRIN_API_TAX::Get_HypernymPath.
#define PATH_END ((unsigned short)0xFFFF)

// Most nodes a record can hold; node 0 is the root.
#define DEF_MAX_NODES 64
// Entries of the caller's buffer for Get_HypernymPath, end marker included.
#define HYPERNYM_PATH_MAX 32

#pragma pack(push, 1)

// One node of a definition tree (8 bytes).
struct S_DEF_NODE {
  unsigned short Role;       // role code under the parent, ROLE_NONE if none
  unsigned short Sememe;     // sememe code of the node
  unsigned char Parent;      // parent index, NODE_NONE for the root
  unsigned char Link;        // index of a node this one is tied to, or NODE_NONE
  unsigned char Level;       // depth, 0 for the root
  unsigned char FirstChild;  // index of the first child, NODE_NONE if a leaf
};

// A definition: a tree of up to 64 nodes (516 bytes). Children of a node stand
// in consecutive slots from its FirstChild, ordered by Role then Sememe
// (unsigned). ItemNum counts every node once more if it has a role.
struct S_DEF {
  unsigned char NodeNum;  // nodes in use, 1 to 64
  unsigned char ItemNum;  // nodes plus nodes that have a role
  S_DEF_NODE Node[DEF_MAX_NODES];
  unsigned char Reserved[2];  // owned by the knowledge-base library
};

#pragma pack(pop)

static_assert(sizeof(S_DEF_NODE) == 8, "S_DEF_NODE is 8 bytes");
static_assert(offsetof(S_DEF_NODE, Role) == 0, "S_DEF_NODE layout");
static_assert(offsetof(S_DEF_NODE, Sememe) == 2, "S_DEF_NODE layout");
static_assert(offsetof(S_DEF_NODE, Parent) == 4, "S_DEF_NODE layout");
static_assert(offsetof(S_DEF_NODE, Link) == 5, "S_DEF_NODE layout");
static_assert(offsetof(S_DEF_NODE, Level) == 6, "S_DEF_NODE layout");
static_assert(offsetof(S_DEF_NODE, FirstChild) == 7, "S_DEF_NODE layout");
static_assert(sizeof(S_DEF) == 516, "S_DEF is 516 bytes");
static_assert(offsetof(S_DEF, NodeNum) == 0, "S_DEF layout");
static_assert(offsetof(S_DEF, ItemNum) == 1, "S_DEF layout");
static_assert(offsetof(S_DEF, Node) == 2, "S_DEF layout");
static_assert(offsetof(S_DEF, Reserved) == 514, "S_DEF layout");

#endif  // TAVRIN_DEF_H_

#pragma once
// A checker of a key file's tree: walks every node from the root and reports each broken
// invariant as a message naming the node ("node 7 entry 3: ..."), up to a limit. Tests call
// it after every change; it reads through KeyFile::read_node, so a node out of range ends the
// run as any read would.
//
// Checked: every node reached once; counts within 1..capacity (0 only for the root of an
// empty key); each level a doubly linked list from left to right in tree order; every
// node's parent link naming the node holding its entry, whose key is the node's highest key;
// entries in strictly ascending (key value, position) order; the header's entry count, last
// leaf, levels, first and last positions.

#include <cstddef>
#include <string>
#include <vector>

#include "files/key_file.h"

namespace files {

std::vector<std::string> check_key_file(KeyFile& key, std::size_t max_messages = 20);

}  // namespace files

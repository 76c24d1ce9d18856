#pragma once
// One open key (or index) of a data file: its key file, the tree algorithms that keep it in
// order, the cursor through which a file's sequence walks it, and its node cache.
//
// The files engine opens the DOS file (sharing, open-file list) and hands it over; from then
// on every change is written through at once: the changed nodes, then the 35-byte header,
// then a commit. The same sequence of inserts and erases always gives the same bytes.
//
// Damage found in the tree (a node number 0 or above the node count, a node whose count is
// above the capacity, a short block, links that loop, a lying header) ends the run through
// runtime::fatal_error with error 38 and the key file's name (or the operation's text when
// the file has no name); an erase that does not find its entry with 46. A failed read or
// write ends it with the DOS failure report.
//
// Example (the first entry not below a value, then the following one):
//   files::KeyCursor cursor;
//   key.search(files::key_value(key.layout(), record), std::nullopt, cursor);
//   if (cursor.on_entry() && key.next(cursor)) use(cursor.position());

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "files/key_node.h"
#include "files/key_storage.h"
#include "files/key_value.h"
#include "runtime/error_state.h"

namespace files {

class NodeCache;
class KeyTree;

// Where a cursor stands: on an entry of a leaf (its own copy of the leaf, so that moving
// within the leaf reads nothing), or nowhere (an empty key, or not positioned yet).
class KeyCursor {
 public:
  KeyCursor();
  ~KeyCursor();
  KeyCursor(const KeyCursor&);
  KeyCursor& operator=(const KeyCursor&);

  bool on_entry() const { return leaf_ != 0 && index_ < copy_.count(); }
  RecordPosition position() const { return on_entry() ? copy_.pointer(index_) : 0; }
  KeyValue value() const;  // the key value of the entry stood on; empty when none
  NodeNumber leaf() const { return leaf_; }
  std::size_t index() const { return index_; }
  void reset();

 private:
  friend class KeyFile;
  friend class KeyTree;
  NodeNumber leaf_ = 0;
  std::size_t index_ = 0;
  Node copy_;
  // Leaves crossed since the cursor was last positioned from the root (right +1, left -1):
  // beyond the node count the leaf links loop.
  std::int64_t crossings_ = 0;
};

// The outcome of a search.
enum class Found {
  kExact,    // an entry with the value (and the position, when one was given)
  kGreater,  // the first entry above it
  kPastEnd,  // no entry at or above it: the cursor stands on the last entry (if any)
};

// What an erase did to the file's sequence cursor, for the sequence's pending marks.
enum class CursorShift {
  kNone,             // the cursor's entry is untouched
  kPendingNext,      // a following NEXT reads the entry the cursor stands on now
  kPendingPrevious,  // a following PREVIOUS reads the entry the cursor stands on now
};

class KeyFile {
 public:
  // `full_name` names the file in fatal reports; "" when it is not in the open-file list.
  KeyFile(KeyLayout layout, std::string full_name);
  ~KeyFile();
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;

  // Writes an empty key file: the header block and an empty root block, 1024 bytes, then
  // commits. A failed write ends the run with the DOS failure report naming `full_name`.
  static void write_empty(KeyStorage& storage, const KeyLayout& layout,
                          const std::string& full_name);

  // Reads and checks the header and reads the root. Returns 0, or 38 ("INVALID KEY FILE")
  // for a header shorter than 35 bytes, an entry size other than key length + 4, or a
  // header that cannot describe a tree (no nodes, levels outside 1..kMaxKeyLevels, more nodes
  // than the file has blocks). A root that
  // cannot be read is 38 for an index and ends the run (fatal 38 naming the file) for a key. After
  // a refusal the storage stays with the key, not open, until close() gives it back.
  runtime::ErrorCode open(std::unique_ptr<KeyStorage> storage);
  // Drops the cache and gives the storage back (the engine closes the DOS file); nullptr
  // when there is none.
  std::unique_ptr<KeyStorage> close();
  bool is_open() const { return open_; }

  const KeyLayout& layout() const { return layout_; }
  const KeyHeader& header() const { return header_; }
  const std::string& full_name() const { return full_name_; }
  KeyStorage* storage() { return storage_.get(); }

  // Every operation below needs an open key file (Pre: is_open()).

  // --- Changes (each writes the changed nodes and the header, then commits) ---

  // Adds the entry (value, position); nothing when the value is null and nulls are not kept.
  // Returns whether a leaf that `sequence` stands in changed (the sequence must be found
  // again from its saved entry).
  bool insert(const KeyValue& value, RecordPosition position, KeyCursor* sequence = nullptr);
  // Removes the entry (value, position); nothing when the value is null and nulls are not
  // kept. An entry that is not there ends the run with error 46. `sequence` is moved off a
  // removed entry as the result says.
  CursorShift erase(const KeyValue& value, RecordPosition position, KeyCursor* sequence = nullptr);

  // --- Positioning (each stands `cursor`) ---

  // The first entry not below `value`, or with `position` the entry (value, position) or the
  // first one above it. Past the end the cursor stands on the last entry.
  Found search(const KeyValue& value, std::optional<RecordPosition> position, KeyCursor& cursor);
  // The first / last entry in key order; false (cursor nowhere) when the key is empty.
  bool first(KeyCursor& cursor);
  bool last(KeyCursor& cursor);
  // Entry `number` (from 1) in key order; false (cursor untouched) outside 1..entry count.
  bool entry(std::uint32_t number, KeyCursor& cursor);
  // One entry along the lowest level; false at the end (or the start), the cursor kept.
  // Reads a node only when crossing to the neighbouring leaf.
  bool next(KeyCursor& cursor);
  bool previous(KeyCursor& cursor);

  // --- Questions ---

  bool exists(const KeyValue& value);
  // 1 + the entries before the one holding `position`; 0 when none holds it.
  std::uint32_t ordinal(RecordPosition position);

  // --- CACHE ---

  // Keeps nodes in memory, breadth-first below the root: `amount` <= 0 nothing; up to 1 that
  // fraction of the cache memory; up to 1000 that many nodes; above that a number of bytes.
  // At most node count - 1 nodes; nothing for a tree of one level. Every other node read or
  // written is kept too while the cache memory lasts (nothing on disk changes).
  void cache(double amount);
  void drop_cache();
  std::size_t cached_nodes() const;

  // For tests and the checker: node `number` as the tree code sees it (fatal 38 for a node
  // out of range or damaged).
  Node read_node(NodeNumber number);

 private:
  friend class KeyTree;

  KeyLayout layout_;
  std::string full_name_;
  std::unique_ptr<KeyStorage> storage_;
  bool open_ = false;
  KeyHeader header_;
  Node root_;  // the root block, from open on
  std::unique_ptr<NodeCache> cache_;
};

// The deepest tree a key file may claim: far beyond what 2^32 nodes can hold, and a bound
// for every walk up or down the tree.
inline constexpr std::uint16_t kMaxKeyLevels = 64;

// The memory CACHE's fractions are taken of (this machine's stand-in for free memory).
inline constexpr std::size_t kCacheMemory = std::size_t{256} << 20;

}  // namespace files

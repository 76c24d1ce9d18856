#pragma once
// Typed access to one field of a file's record buffer: a string field as a fixed-length
// string over the buffer's bytes, a packed-decimal field as a number. Both give the
// runtime::Variable through which screens show and edit the field and reports print it.
//
// Example: FRE.AGENCY.assign("SHERIFF"); double mhz = FRE.FREQUENCY.value();

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "files/file.h"
#include "files/packed_decimal.h"
#include "runtime/fixed_string.h"
#include "runtime/variable.h"

namespace files {

class TextField {
 public:
  // Pre: field `number` (from 1) of the file's declaration is a string field.
  TextField(File& file, std::size_t number);
  std::span<char> chars() const;
  std::string_view view() const { return {chars().data(), chars().size()}; }
  std::string_view trimmed() const { return runtime::trim_right(view()); }
  void assign(std::string_view text) const { runtime::assign_padded(chars(), text); }
  runtime::Variable variable() const { return runtime::Variable(chars()); }

 private:
  File* file_;
  const FieldDeclaration* field_;
};

class DecimalField {
 public:
  // Pre: field `number` (from 1) of the file's declaration is a packed-decimal field.
  DecimalField(File& file, std::size_t number);
  double value() const;
  void set(double value) const;
  std::span<std::uint8_t> bytes() const;
  runtime::Variable variable() const;

 private:
  PackedDecimalFormat format() const;
  File* file_;
  const FieldDeclaration* field_;
};

}  // namespace files

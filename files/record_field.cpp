/*
 * Ties a field object to one field declaration and to the file's record buffer, where the bytes
 * stay. Each access computes the field's span again, and decimals are decoded or encoded on the
 * spot, so reads see the buffer's present content.
 */
#include "files/record_field.h"

namespace files {

TextField::TextField(File& file, std::size_t number)
    : file_(&file), field_(&file.declaration().fields[number - 1]) {}

std::span<char> TextField::chars() const {
  return file_->record().subspan(field_->offset, field_->length);
}

DecimalField::DecimalField(File& file, std::size_t number)
    : file_(&file), field_(&file.declaration().fields[number - 1]) {}

PackedDecimalFormat DecimalField::format() const {
  return {field_->integer_digits, field_->decimal_places};
}

std::span<std::uint8_t> DecimalField::bytes() const {
  return file_->record_bytes().subspan(field_->offset, field_->length);
}

double DecimalField::value() const {
  return decode_packed_decimal(bytes(), format());
}

void DecimalField::set(double value) const {
  encode_packed_decimal(value, format(), bytes());
}

runtime::Variable DecimalField::variable() const {
  // Both callbacks hold `this`, so this DecimalField must outlive their use.
  return runtime::Variable([this] { return value(); }, [this](double number) { set(number); });
}

}  // namespace files

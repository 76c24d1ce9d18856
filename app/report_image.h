#pragma once
// Builds the byte image of a print structure line by line, as the report layouts give it:
// each line is a run of blanks with texts and fields at 1-based columns, followed by its
// control bytes (line feeds, carriage returns, form feeds).
//
//   ReportImage()
//       .line(75).text(6, "Keyword Report").field(73, kPageNumberPicture, page).end("\n\r")

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/report.h"
#include "runtime/variable.h"
#include "screen/picture.h"

namespace app {

class ReportImage {
 public:
  // Starts a line of `width` blanks.
  ReportImage& line(std::size_t width) {
    start_ = image_.size();
    image_.append(width, ' ');
    return *this;
  }
  ReportImage& text(int column, std::string_view text) {
    image_.replace(at(column), text.size(), text);
    return *this;
  }
  // A field of `width` characters showing `source` as text (cut or padded).
  ReportImage& field(int column, std::size_t width, runtime::Variable source) {
    fields_.push_back(runtime::linked_field(at(column), width, std::move(source)));
    return *this;
  }
  // A field showing `source` through `picture` (its width).
  ReportImage& field(int column, const screen::Picture& picture, runtime::Variable source) {
    fields_.push_back(runtime::linked_field(at(column), picture, std::move(source)));
    return *this;
  }
  ReportImage& end(std::string_view controls) {
    image_ += controls;
    return *this;
  }

  const std::string& image() const { return image_; }
  const std::vector<runtime::PrintField>& fields() const { return fields_; }

 private:
  std::size_t at(int column) const { return start_ + static_cast<std::size_t>(column - 1); }
  std::string image_;
  std::vector<runtime::PrintField> fields_;
  std::size_t start_ = 0;
};

}  // namespace app

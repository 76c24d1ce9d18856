#pragma once
// The application's pictures, defined once. Template: z a digit blank when a leading zero,
// 9 a digit shown even when zero, X the time marker, any other character a literal.

#include "screen/picture.h"

namespace app {

using screen::make_picture;
using screen::PictureKind;
using screen::string_picture;

// clang-format off
//                                                       kind                    template                 options
inline constexpr screen::Picture kFrequencyPicture     = make_picture(PictureKind::kNumeric, "zz9.9999",              {.floating = true});
inline constexpr screen::Picture kPageNumberPicture    = make_picture(PictureKind::kNumeric, "zz9",                   {.floating = true});
inline constexpr screen::Picture kSecondsPicture       = make_picture(PictureKind::kPattern, "99");
inline constexpr screen::Picture kTimeOfDayPicture     = make_picture(PictureKind::kTime,    "z9:99:99",              {.format = 4});
inline constexpr screen::Picture kTwelveHourPicture    = make_picture(PictureKind::kTime,    "z9:99XM",               {.format = 3});
inline constexpr screen::Picture kLongDatePicture      = make_picture(PictureKind::kDate,    "             z9, 9999", {.editable = false, .format = 4});
inline constexpr screen::Picture kShortDatePicture     = make_picture(PictureKind::kDate,    "    z9,9999",           {.editable = false, .format = 3});
inline constexpr screen::Picture kString1Picture       = string_picture(1);
inline constexpr screen::Picture kString10Picture      = string_picture(10);
inline constexpr screen::Picture kString15Picture      = string_picture(15);
inline constexpr screen::Picture kString20Picture      = string_picture(20);
// clang-format on

}  // namespace app

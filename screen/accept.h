#pragma once
// ACCEPT and the operations on the fields of the top open screen. ACCEPT runs field entry
// until one field completes and returns its number (LASTFIELD); the program then dispatches on
// last_key() and last_field() and calls accept() again.
//
// Field numbers given to these operations may be relative: v < 0 means the current field +
// (v + 16384), so -16384 is the current field and -16385 the previous one; 0 is the current
// field.
//
// Example:
//   for (;;) {
//     screen::accept();
//     if (screen::last_key() == screen::kCtrlEnter) {
//       screen::save_fields();
//       screen::goto_field(screen::last_field());
//       screen::goto_field();            // complete every remaining field
//       continue;
//     }
//     if (screen::last_field() == 8) { /* write the record */ }
//   }

namespace screen {

// ACCEPT. No open screen: fatal error 58 "NO OPEN SCREEN"; inside the idle procedure: fatal
// error 62 "ASK/ACCEPT IN IDLE PROCEDURE". A screen without fields gives 0.
int accept();
// LASTFIELD: the field last completed by ACCEPT on the top screen (0 with no open screen).
int last_field();

// GOTOFIELD: the field becomes the next one ACCEPT enters (numbers below 1 count as 1).
void goto_field(int field);
// GOTOFIELD with no field: the next ACCEPT completes every field from the current one as if
// Enter were pressed, without waiting for keys, to the end of the field list; last key 0.
void goto_field();

// For each field of the range (either order; below 1 counts as 1; one number: that field;
// none: every field) that has a variable: show the variable in the field, store the field's
// contents in the variable, or blank both. Pause and point fields are skipped.
void show_fields();
void show_fields(int field);
void show_fields(int first, int last);
void save_fields();
void save_fields(int field);
void save_fields(int first, int last);
void clear_fields();
void clear_fields(int field);
void clear_fields(int first, int last);

}  // namespace screen

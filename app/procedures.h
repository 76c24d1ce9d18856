#pragma once
// The application's procedures. None takes parameters or returns a value: they talk
// through the record buffers of FREQS and KEYWORDS and the program-wide variables
// (app/records.h), and each keeps its locals from one call to the next.

namespace app {

void KELVANOR();      // the main procedure: title page, files, the frequency browse
void G_OPENFILES();   // opens both files, creating a missing one, rebuilding its keys
void TITLE_PAGE();    // the opening picture, until a key is pressed
void MAIN_MENU();     // the browse of every frequency in frequency order
void UPD_FREQ();      // the update form of one frequency
void LOOKUP_KEYWD();  // the browse of the keywords, to pick one
void UPD_KEYWORDS();  // the update form of one keyword
void KEYWORD_LOOK();  // asks for the keyword to search for
void SHOW_KEYWORD();  // the browse of the frequencies of one keyword
void PRINT_KEYWRD();  // the report of the frequencies of one keyword
void PRINT_LIST();    // the report of every frequency
void CONFIRM_PRT();   // asks whether to print
void BLANKER();       // idle procedure: the status line, then the screen blanker

}  // namespace app

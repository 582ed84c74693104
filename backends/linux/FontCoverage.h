// Whether the installed faces can draw a text, as fontconfig knows them: the
// GTK windows fall back from the face they ask for to any face that has a
// character, and draw a box for a character that no face has.
#pragma once

#include <string>

// Whether one installed face has every character of Text (UTF-8; blanks and
// control characters aside). False for text that is not UTF-8.
bool SomeFaceDraws(const std::string& Text);

// Starts fontconfig's reading of its configuration and caches (some 12 ms)
// on a thread of its own, so that the first SomeFaceDraws, which waits for
// it, finds it done. The program calls it as it starts; at most once, and
// the thread is waited for at exit.
void StartFaceLookup();

// The profile (INI) file cases that every implementation of the profile
// service passes with the same reads and the same bytes in the file: the
// portable one and, under Wine, Windows' own profile functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace profilecases {

// A const at namespace scope has internal linkage, so each source file that includes this header
// gets its own copy and the linker sees no duplicates.
const std::string Mana = "\x83\x7D\x83\x69";  // "マナ" in Shift-JIS
// The last bytes, 0x49 here and 0x69 in Mana, differ just as 'I' and 'i' do. The cases use the
// pair to catch case folding applied to the second byte of a character.
const std::string Mao = "\x83\x7D\x83\x49";   // "マオ": trail byte 'I' against 'i'

// One read: with File as the complete contents of the profile, looking up Key in Section has to
// give Expected.
struct TReadCase {
  const char* What;
  std::string File;
  std::string Section, Key;
  // The expected values hold only if the caller passes this same default.
  int32_t Expected;  // default passed is -77
};

// The first match decides even when it has no value: in "K, then K=5" the bare K line ends the
// search and the default comes back. Quotes go only in pairs: "12" in quotes reads as 12, an empty
// pair leaves an empty value and so the default, but a lone quote before 14 stays in the value,
// which then starts with no digit and gives 0.
inline std::vector<TReadCase> ReadCases() {
  return {
      {"CRLF", "[S]\r\nK=5\r\n", "S", "K", 5},
      {"LF", "[S]\nK=5\n", "S", "K", 5},
      {"CR", "[S]\rK=5\r", "S", "K", 5},
      {"no final line end", "[S]\r\nK=5", "S", "K", 5},
      {"runs of line ends and blank lines", "\r\n\r\n[S]\n\r\n\rK=6\n\n", "S", "K", 6},
      {"blanks trimmed everywhere", "  \t[ S ]\v\f \r\n \t K \t=\t 7 \t\r\n", "S", "K", 7},
      {"name up to the last ]", "[S]x]\r\nK=1\r\n", "S]x", "K", 1},
      {"text after the last ] ignored", "[S] junk\r\nK=2\r\n", "S", "K", 2},
      {"entries above the first header belong to no section", "K=3\r\n[S]\r\nJ=4\r\n", "S", "K",
       -77},
      {"first matching section wins", "[S]\r\nA=1\r\n[s]\r\nK=2\r\n", "S", "K", -77},
      {"first matching key wins", "[S]\r\nk=1\r\nK=2\r\n", "S", "K", 1},
      {"ASCII case ignored", "[pelgrim]\r\ninterval=9\r\n", "PELGRIM", "INTERVAL", 9},
      {"double-byte name", "[S]\r\n" + Mana + "=6\r\n", "S", Mana, 6},
      {"trail byte never folds", "[S]\r\n" + Mao + "=6\r\n", "S", Mana, -77},
      {"ASCII after a double-byte character folds", "[S]\r\n\x83\x7Dk=8\r\n", "S", "\x83\x7DK", 8},
      {"split at the first =", "[S]\r\nK==5\r\n", "S", "K", 0},
      {"double quotes", "[S]\r\nK=\"12\"\r\n", "S", "K", 12},
      {"single quotes", "[S]\r\nK='13'\r\n", "S", "K", 13},
      {"blanks inside quotes skipped", "[S]\r\nK=\" 15\"\r\n", "S", "K", 15},
      {"unmatched quote has no digits", "[S]\r\nK=\"14\r\n", "S", "K", 0},
      {"quotes around nothing", "[S]\r\nK=\"\"\r\n", "S", "K", -77},
      {"wraps modulo 2^32", "[S]\r\nK=4294967297\r\n", "S", "K", 1},
      {"2^31 reads negative", "[S]\r\nK=2147483648\r\n", "S", "K", -2147483647 - 1},
      {"minus", "[S]\r\nK=-5\r\n", "S", "K", -5},
      {"plus", "[S]\r\nK=+5\r\n", "S", "K", 5},
      {"trailing letters ignored", "[S]\r\nK=80abc\r\n", "S", "K", 80},
      {"no digits gives 0", "[S]\r\nK=abc\r\n", "S", "K", 0},
      {"a sign then a blank has no digits", "[S]\r\nK=- 5\r\n", "S", "K", 0},
      {"empty value gives the default", "[S]\r\nK=\r\n", "S", "K", -77},
      {"line without = gives the default", "[S]\r\nK\r\nK=5\r\n", "S", "K", -77},
      {"missing section", "[T]\r\nK=5\r\n", "S", "K", -77},
      {"missing key", "[S]\r\nJ=5\r\n", "S", "K", -77},
      {"key of the next section not seen", "[S]\r\n[T]\r\nK=5\r\n", "S", "K", -77},
  };
}

// One write of Key and Value. There is no field for the section: the expected texts are all for
// section "S", which the caller has to pass.
struct TWriteCase {
  const char* What;
  // With nullopt the file must not exist beforehand, while an empty string means a file of no
  // bytes. Both end in the same text.
  std::optional<std::string> Before;
  std::string Key, Value;
  // The complete file afterwards, to be compared byte for byte, line ends included.
  std::string After;
};

// An added key goes after the last entry of the first matching section: with A=1, a blank line and
// then [T], K=50 lands directly below A=1. If the line above has no end, it first gets CR LF, so
// "A=1" and "K=50" do not run together. Of two matching keys only the first changes: k=1 becomes
// k=50 and K=2 stays. Lone CRs and mixed line ends elsewhere remain as they were.
inline std::vector<TWriteCase> WriteCases() {
  return {
      {"new file", std::nullopt, "K", "50", "[S]\r\nK=50\r\n"},
      {"empty file", "", "K", "50", "[S]\r\nK=50\r\n"},
      {"value replaced in place, line end kept", "[S]\nA=1\nK=2\nB=3\n", "K", "50",
       "[S]\nA=1\nK=50\nB=3\n"},
      {"key keeps its spelling", "[s]\r\n  k = 2 \r\n", "K", "50", "[s]\r\nk=50\r\n"},
      {"last line without end gets CR LF", "[S]\r\nK=2", "K", "50", "[S]\r\nK=50\r\n"},
      {"new key ends its section, before blank lines", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n", "K",
       "50", "[S]\r\nA=1\r\nK=50\r\n\r\n[T]\r\nB=2\r\n"},
      {"new key in an LF file", "[S]\nA=1\n\n[T]\n", "K", "50", "[S]\nA=1\nK=50\r\n\n[T]\n"},
      {"new key after a last line without end", "[S]\r\nA=1", "K", "50", "[S]\r\nA=1\r\nK=50\r\n"},
      {"new key into an empty section", "[S]\r\n[T]\r\n", "K", "50", "[S]\r\nK=50\r\n[T]\r\n"},
      {"new section after the last line", "[T]\r\nB=2", "K", "50", "[T]\r\nB=2\r\n[S]\r\nK=50\r\n"},
      {"new section after a final LF", "[T]\nB=2\n", "K", "50", "[T]\nB=2\n[S]\r\nK=50\r\n"},
      {"blanks before the value dropped", "[S]\r\n", "K", " \t7", "[S]\r\nK=7\r\n"},
      {"line without = gets its value", "[S]\r\nK\r\n", "K", "50", "[S]\r\nK=50\r\n"},
      {"first of two matching keys rewritten", "[S]\r\nk=1\r\nK=2\r\n", "K", "50",
       "[S]\r\nk=50\r\nK=2\r\n"},
      {"new key into the first matching section", "[S]\r\nA=1\r\n[s]\r\nB=2\r\n", "K", "50",
       "[S]\r\nA=1\r\nK=50\r\n[s]\r\nB=2\r\n"},
      {"double-byte keys that differ in a trail byte stay apart", "[S]\r\n" + Mao + "=1\r\n", Mana,
       "50", "[S]\r\n" + Mao + "=1\r\n" + Mana + "=50\r\n"},
      {"other lines kept byte for byte", "; note \r\n[S]\n\t A = 1 \r\rK=2\r\n[T]\r\nK=3", "K", "9",
       "; note \r\n[S]\n\t A = 1 \r\rK=9\r\n[T]\r\nK=3"},
  };
}

}  // namespace profilecases

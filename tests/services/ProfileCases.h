// The profile (INI) file cases that every implementation of the profile
// service passes with the same reads and the same bytes in the file: the
// portable one and, under Wine, Windows' own profile functions. Every row
// was checked there with code page 932. Where Wine is known to read
// otherwise than Windows, the row gives Windows' result, which the portable
// reader follows, and Wine's beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace profilecases {

// The last byte, 0x69, is also ASCII 'i', so folding case byte by byte would turn this name into
// another one.
const std::string Mana = "\x83\x7D\x83\x69";  // "マナ" in Shift-JIS
// Differs from Mana in the last byte alone, 0x49 against 0x69, the distance between an ASCII
// capital and its small letter. Asked for Mana in a file that holds Mao, a reader has to give the
// default and a writer has to add a second key line.
const std::string Mao = "\x83\x7D\x83\x49";   // "マオ": trail byte 'I' against 'i'
// After a '[' this gives the bytes 5B 83 5D. A byte search for ']' would take that line for a
// header and end section S there, losing the K=5 below it.
const std::string Zo = "\x83\x5D";            // "ゾ": its trail byte is ']'
// "Pelgrimセーバーの情報"
const std::string Pelgrim = "Pelgrim\x83\x5A\x81\x5B\x83\x6F\x81\x5B\x82\xCC\x8F\xEE\x95\xF1";

// A Unicode profile file starts with the UTF-16LE byte order mark.
const std::string Bom = "\xFF\xFE";
// Puts the low byte of each UTF-16 unit first whatever the host's own order, so U+30DE becomes DE
// 30. No byte order mark is added; callers put Bom in front where the row needs it. ASCII text
// gains zero bytes, so the result has to be handled by its length, not as a C string.
inline std::string Le(std::u16string_view Text) {
  std::string out;
  for (char16_t c : Text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// One lookup in a file of exactly these bytes. They have to reach the disk untranslated, because
// rows tell CR, LF and CR LF apart.
struct TReadCase {
  const char* What;
  std::string File;
  // Given in Shift-JIS even where File is UTF-16LE, so a reader has to convert one side before
  // comparing.
  std::string Section, Key;
  // A result of -77 shows that the default came back, while 0 means a value without digits was
  // found: K= gives -77, K=abc gives 0.
  int32_t Expected;  // default passed is -77
  // Empty where Wine agrees with Expected. It stands last and has an initialiser so that rows can
  // leave it out.
  std::optional<int32_t> WineReads = std::nullopt;
};

// The search stops at the first match even when that yields no value: with [S] A=1 and a later [s]
// K=2, K is not found, and a bare K above K=5 gives the default. A line is cut at its first '=',
// so K==5 has the value =5, which reads 0.
inline std::vector<TReadCase> ReadCases() {
  // In the length rows the digits 1 and 2 sit at the limit, so a cut that is off by one shows: 27
  // zeros and 12 make 29 characters and read 12, while 28 zeros and 12 make 30, lose the 2 and
  // read 1. The lowest value is spelled -2147483647 - 1 because 2147483648 does not fit an int.
  // The 5 after \x02 is a literal of its own because the hex escape would otherwise take it as
  // another digit.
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
      {"hexadecimal", "[S]\r\nK=0x10\r\n", "S", "K", 16},
      {"negative hexadecimal", "[S]\r\nK=-0x10\r\n", "S", "K", -16},
      {"hexadecimal of 32 bits", "[S]\r\nK=0xffffffff\r\n", "S", "K", -1},
      {"hexadecimal digits in either case", "[S]\r\nK=+0xfF\r\n", "S", "K", 255},
      {"hexadecimal wraps modulo 2^32", "[S]\r\nK=0x100000001\r\n", "S", "K", 1},
      {"octal", "[S]\r\nK=0o17\r\n", "S", "K", 15},
      {"binary", "[S]\r\nK=0b101\r\n", "S", "K", 5},
      {"a digit beyond the base ends the number", "[S]\r\nK=0o18\r\n", "S", "K", 1},
      {"upper-case X is no prefix", "[S]\r\nK=0X10\r\n", "S", "K", 0},
      {"upper-case O is no prefix", "[S]\r\nK=0O17\r\n", "S", "K", 0},
      {"upper-case B is no prefix", "[S]\r\nK=0B101\r\n", "S", "K", 0},
      {"a prefix without digits", "[S]\r\nK=0x\r\n", "S", "K", 0},
      {"29 characters all count", "[S]\r\nK=" + std::string(27, '0') + "12\r\n", "S", "K", 12},
      {"only the first 29 characters count", "[S]\r\nK=" + std::string(28, '0') + "12\r\n", "S",
       "K", 1},
      {"a quoted value past 29 characters", "[S]\r\nK=\"" + std::string(28, '0') + "12\"\r\n", "S",
       "K", 1},
      // The closing quote is dropped as the buffer's last character: where
      // the value fills the buffer, that is its last digit.
      {"a quoted value of 29 characters loses its last",
       "[S]\r\nK=\"" + std::string(28, '0') + "1\"\r\n", "S", "K", 0},
      {"control characters before the digits skipped",
       "[S]\r\nK=\x01\x02"
       "5\r\n",
       "S", "K", 5},
      {"blanks around the section asked for", "[S]\r\nK=5\r\n", "  S  ", "K", 5},
      {"blanks around the key asked for", "[S]\r\nK=5\r\n", "S", " \tK ", 5},
      {"blanks around the program's names", "[" + Pelgrim + "]\r\nINTERVAL=5\r\n",
       "  " + Pelgrim + "  ", " \tINTERVAL ", 5},
      {"a trail byte like ] closes no header", "[S]\r\n[" + Zo + "\r\nK=5\r\n", "S", "K", 5},
      {"a line of [ without ] is a key", "[S]\r\n[K=5\r\n", "S", "[K", 5},
      {"a line of [ and ] is a header", "[S]\r\n[K=5]\r\nJ=6\r\n", "S", "J", -77},
      // Windows takes a UTF-8 byte order mark for bytes of the first line
      // (which is then no header); Wine reads the file as UTF-8.
      {"a UTF-8 byte order mark is part of the first line", "\xEF\xBB\xBF[S]\r\nK=5\r\n", "S", "K",
       -77, 5},
      {"UTF-16LE", Bom + Le(u"[S]\r\nK=5\r\n"), "S", "K", 5},
      {"UTF-16LE with blanks, case and hexadecimal", Bom + Le(u" [ s ] \n\r k = 0x10 \r"), "S", "K",
       16},
      {"UTF-16LE, a Shift-JIS key", Bom + Le(u"[S]\r\n\u30DE\u30CA=6\r\n"), "S", Mana, 6},
      {"UTF-16LE, the program's section",
       Bom + Le(u"[Pelgrim\u30BB\u30FC\u30D0\u30FC\u306E\u60C5\u5831]\r\nINTERVAL=7\r\n"), Pelgrim,
       "INTERVAL", 7},
      {"UTF-16LE, only the first 29 characters count",
       Bom + Le(u"[S]\r\nK=\"" + std::u16string(28, u'0') + u"123\"\r\n"), "S", "K", 1},
      {"UTF-16LE without its byte order mark", Le(u"[S]\r\nK=5\r\n"), "S", "K", -77},
      {"only a byte order mark", Bom, "S", "K", -77},
  };
}

// One write into section S, which is why there is no section field.
struct TWriteCase {
  const char* What;
  // No value means that the file does not exist before the write, an empty string that it exists
  // with no bytes.
  std::optional<std::string> Before;
  std::string Key, Value;
  // The whole file, not just the changed line, so a writer that tidies blanks or line ends
  // elsewhere fails the row.
  std::string After;
};

// A rewritten line is put together afresh from the trimmed key as the file spells it, '=' and the
// value, so "  k = 2 " becomes k=50. An added line ends in CR LF even in an LF file, and goes
// after the last line of its section that is not blank.
inline std::vector<TWriteCase> WriteCases() {
  // Of two matching keys the first is rewritten, which is the one a read finds, so the new value
  // reads back.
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
      {"UTF-16LE, new key", Bom + Le(u"[S]\r\nA=1\r\n"), "K", "50",
       Bom + Le(u"[S]\r\nA=1\r\nK=50\r\n")},
      {"UTF-16LE, value replaced", Bom + Le(u"[S]\r\nK=1\r\nB=2\r\n"), "K", "50",
       Bom + Le(u"[S]\r\nK=50\r\nB=2\r\n")},
      {"UTF-16LE, new section", Bom + Le(u"[T]\r\nB=2\r\n"), "K", "50",
       Bom + Le(u"[T]\r\nB=2\r\n[S]\r\nK=50\r\n")},
      {"UTF-16LE, a Shift-JIS key", Bom + Le(u"[S]\r\n"), Mana, "50",
       Bom + Le(u"[S]\r\n\u30DE\u30CA=50\r\n")},
      {"UTF-16LE, other lines kept", Bom + Le(u"[S]\n A = 1 \r\n\r\n[T]\nB=2"), "K", "50",
       Bom + Le(u"[S]\n A = 1 \r\nK=50\r\n\r\n[T]\nB=2")},
      {"only a byte order mark", Bom, "K", "50", Bom + Le(u"[S]\r\nK=50\r\n")},
  };
}

// Names and values that a write takes or refuses: Written is whether what
// the platform's own writer makes of them reads back, with the other keys of
// the file ("[S]" A=1, "[T]" B=2) unchanged. The portable writer takes
// exactly these and refuses the others.
struct TNameCase {
  const char* What;
  std::string Section, Key, Value;
  bool Written;
};

// A write is refused when its line would be parsed as something else. Key K=X with 5 gives K=X=5,
// which splits into K and X=5; key [T] gives [T]=5, a header named T; key [K with value 5] gives
// [K=5], a header too.
inline std::vector<TNameCase> NameCases() {
  // The accepted rows hold such characters where the parse still comes out right: section S]x
  // gives [S]x], read up to the last ']', and value 5=6 lies past the first '='.
  return {
      {"CR in the section", "S\rX", "K", "5", false},
      {"LF in the section", "S\nT", "K", "5", false},
      {"CR in the key", "S", "K\rX", "5", false},
      {"LF in the key", "S", "K\nX", "5", false},
      {"= in the key", "S", "K=X", "5", false},
      {"a key that reads as a header", "S", "[T]", "5", false},
      {"a key starting with [ and a ] in the value", "S", "[K", "5]", false},
      {"CR in the value", "S", "K", "5\r6", false},
      {"LF in the value", "S", "K", "5\n[T]", false},
      {"] in the section", "S]x", "K", "5", true},
      {"[ starting the section", "[S", "K", "5", true},
      {"[ starting a key with no ] on its line", "S", "[K", "5", true},
      {"; starting a key", "S", ";K", "5", true},
      {"] in the key", "S", "K]", "5", true},
      {"an empty key", "S", "", "5", true},
      {"= in the value", "S", "K", "5=6", true},
      {"[ and ] in the value", "S", "K", "[5]", true},
      {"a Shift-JIS key", "S", Mana, "5", true},
  };
}

}  // namespace profilecases

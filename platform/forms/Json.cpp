// Recursive-descent JSON reader (RFC 8259), with a nesting limit so that a
// hostile description cannot exhaust the stack.
#include "platform/forms/Json.h"

#include <charconv>
#include <cmath>

namespace {

// The outermost value has depth 0, so depths 0 to 64 pass and a value at depth 65 fails, even a
// plain number.
constexpr int MaxDepth = 64;

// One pass over the text with a single cursor, FPos. Each parsing method starts on the first byte
// of its item and, on success, leaves FPos just behind it. A failure stores its message through
// Fail, and the false result is handed up unchanged, so FPos still shows where parsing stopped.
// FText is only a view: the text must outlive the parser.
class TParser {
 public:
  explicit TParser(std::string_view Text) : FText(Text) {}

  // After a failure Out may hold a partly built value, so callers must go by the result.
  bool Parse(TJsonValue& Out, std::string& Error) {
    SkipBlanks();
    if (!Value(Out, 0)) {
      Error = FError + " at byte " + std::to_string(FPos);
      return false;
    }
    SkipBlanks();
    if (FPos != FText.size()) {
      Error = "unexpected text after the value at byte " + std::to_string(FPos);
      return false;
    }
    return true;
  }

 private:
  std::string_view FText;
  size_t FPos = 0;
  std::string FError;

  bool Fail(const char* Message) {
    FError = Message;
    return false;
  }
  bool AtEnd() const { return FPos >= FText.size(); }
  // The '\0' given at the end matches no character the grammar tests for, so a cut-off text fails
  // in the ordinary checks.
  char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }
  void SkipBlanks() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
      ++FPos;
  }
  bool Literal(std::string_view Word) {
    // substr shortens itself near the end, so a cut-off "tru" just compares unequal. What follows
    // the word is left to the caller: "truex" fails there.
    if (FText.substr(FPos, Word.size()) != Word) return Fail("unknown literal");
    FPos += Word.size();
    return true;
  }

  bool Value(TJsonValue& Out, int Depth) {
    if (Depth > MaxDepth) return Fail("nesting too deep");
    switch (Peek()) {
      case '{':
        return Object(Out, Depth);
      case '[':
        return Array(Out, Depth);
      case '"':
        Out.Kind = TJsonValue::jkString;
        return String(Out.String);
      case 't':
        Out.Kind = TJsonValue::jkBool;
        Out.Bool = true;
        return Literal("true");
      case 'f':
        Out.Kind = TJsonValue::jkBool;
        Out.Bool = false;
        return Literal("false");
      case 'n':
        Out.Kind = TJsonValue::jkNull;
        return Literal("null");
      default:
        return Number(Out);
    }
  }

  bool Object(TJsonValue& Out, int Depth) {
    Out.Kind = TJsonValue::jkObject;
    ++FPos;
    SkipBlanks();
    if (Peek() == '}') {
      ++FPos;
      return true;
    }
    for (;;) {
      SkipBlanks();
      // This is also reached after a comma, so a trailing comma as in {"a":1,} fails here.
      if (Peek() != '"') return Fail("member name expected");
      std::string name;
      if (!String(name)) return false;
      SkipBlanks();
      if (Peek() != ':') return Fail("':' expected");
      ++FPos;
      SkipBlanks();
      // The value is parsed straight into its place in the list. Duplicate names are all kept, in
      // text order.
      Out.Members.emplace_back(std::move(name), TJsonValue());
      if (!Value(Out.Members.back().second, Depth + 1)) return false;
      SkipBlanks();
      if (Peek() == ',') {
        ++FPos;
        continue;
      }
      if (Peek() == '}') {
        ++FPos;
        return true;
      }
      return Fail("',' or '}' expected");
    }
  }

  bool Array(TJsonValue& Out, int Depth) {
    Out.Kind = TJsonValue::jkArray;
    ++FPos;
    SkipBlanks();
    if (Peek() == ']') {
      ++FPos;
      return true;
    }
    for (;;) {
      SkipBlanks();
      // The item is added before it is parsed; for "[1,]" the second item then fails on ']' with
      // "value expected".
      Out.Items.emplace_back();
      if (!Value(Out.Items.back(), Depth + 1)) return false;
      SkipBlanks();
      if (Peek() == ',') {
        ++FPos;
        continue;
      }
      if (Peek() == ']') {
        ++FPos;
        return true;
      }
      return Fail("',' or ']' expected");
    }
  }

  bool Hex4(uint32_t& Code) {
    // FPos never passes the end of the text, so this subtraction cannot wrap.
    if (FText.size() - FPos < 4) return Fail("short \\u escape");
    Code = 0;
    for (int i = 0; i < 4; ++i) {
      char c = FText[FPos++];
      // Each digit moves the earlier ones up four bits: "20ac" gives 0x2, 0x20, 0x20A, 0x20AC.
      Code <<= 4;
      if (c >= '0' && c <= '9')
        Code |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        Code |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        Code |= static_cast<uint32_t>(c - 'A' + 10);
      else
        return Fail("bad \\u escape");
    }
    return true;
  }

  // The lead byte tells the length and each further byte carries six bits: 0x20AC takes three
  // bytes, E2 82 AC.
  static void AppendUtf8(std::string& Out, uint32_t Code) {
    if (Code < 0x80) {
      Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
      Out += static_cast<char>(0xC0 | (Code >> 6));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      Out += static_cast<char>(0xE0 | (Code >> 12));
      Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
      Out += static_cast<char>(0xF0 | (Code >> 18));
      Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
      Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
  }

  bool String(std::string& Out) {
    ++FPos;  // opening quote
    Out.clear();
    for (;;) {
      if (AtEnd()) return Fail("unterminated string");
      char c = FText[FPos++];
      if (c == '"') return true;
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in string");
      if (c != '\\') {
        Out += c;
        continue;
      }
      if (AtEnd()) return Fail("unterminated string");
      char e = FText[FPos++];
      switch (e) {
        case '"':
          Out += '"';
          break;
        case '\\':
          Out += '\\';
          break;
        case '/':
          Out += '/';
          break;
        case 'b':
          Out += '\b';
          break;
        case 'f':
          Out += '\f';
          break;
        case 'n':
          Out += '\n';
          break;
        case 'r':
          Out += '\r';
          break;
        case 't':
          Out += '\t';
          break;
        case 'u': {
          uint32_t code;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code < 0xDC00) {
            uint32_t low;
            if (FText.substr(FPos, 2) != "\\u") return Fail("lone surrogate");
            FPos += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low >= 0xE000) return Fail("lone surrogate");
            // Each half gives ten bits: D83D and DE00 make 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code < 0xE000) {
            return Fail("lone surrogate");
          }
          AppendUtf8(Out, code);
          break;
        }
        default:
          return Fail("bad escape");
      }
    }
  }

  bool Number(TJsonValue& Out) {
    // The grammar is checked by hand first, because from_chars alone would also take forms that
    // JSON forbids, such as "1." or "inf".
    size_t start = FPos;
    if (Peek() == '-') ++FPos;
    if (!(Peek() >= '0' && Peek() <= '9')) return Fail("value expected");
    // A leading zero ends the integer part: "012" is read as 0, and the caller then fails on the
    // "1".
    if (Peek() == '0') {
      ++FPos;
    } else {
      while (Peek() >= '0' && Peek() <= '9') ++FPos;
    }
    if (Peek() == '.') {
      ++FPos;
      if (!(Peek() >= '0' && Peek() <= '9')) return Fail("digit expected");
      while (Peek() >= '0' && Peek() <= '9') ++FPos;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++FPos;
      if (Peek() == '+' || Peek() == '-') ++FPos;
      if (!(Peek() >= '0' && Peek() <= '9')) return Fail("digit expected");
      while (Peek() >= '0' && Peek() <= '9') ++FPos;
    }
    // from_chars, unlike strtod, ignores the locale (a toolkit may set one
    // with a decimal comma).
    Out.Kind = TJsonValue::jkNumber;
    auto res = std::from_chars(FText.data() + start, FText.data() + FPos, Out.Number);
    // A well-formed number can still be too large for the target, as 1e999 is for a double.
    if (res.ec != std::errc() || !std::isfinite(Out.Number)) return Fail("number out of range");
    return true;
  }
};

}  // namespace

const TJsonValue* TJsonValue::Find(std::string_view Name) const {
  // The first member of that name wins. The parser fills Members only for objects, so other parsed
  // kinds give null.
  for (const auto& m : Members)
    if (m.first == Name) return &m.second;
  return nullptr;
}

bool ParseJson(std::string_view Text, TJsonValue& Out, std::string& Error) {
  // Object and Array only append, so results of an earlier parse must be cleared first.
  Out = TJsonValue();
  return TParser(Text).Parse(Out, Error);
}
